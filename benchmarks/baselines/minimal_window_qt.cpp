// The least a program of the toolkit does to show a window: the start-up baseline.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("minimal window");
  window.resize(600, 400);
  window.show();
  return app.exec();
}
