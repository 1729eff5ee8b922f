#include <QApplication>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>
#include <exception>

#include "platform/ui.h"

namespace {

// The last guard: a fault that escapes any handler run by the toolkit ends the program.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& fault) {
      ui::FatalFault(fault.what());
    } catch (...) {
      ui::FatalFault("Unknown fault");
    }
  }
};

// The system's style, with the gap between a check mark and its caption of the classic look: the
// designed widths of radio buttons and check boxes leave no more room than that.
class ClassicGapStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

void ui::InitApplication(int argc, char** argv) {
  // The application keeps references to both for its whole life.
  static int count = argc;
  static Application* application = new Application(count, argv);
  application->setStyle(new ClassicGapStyle);
  // The toolkit's own texts (the text controls' context menus, for one) in Russian, as the rest of the
  // window is, whatever the system's language; without the translations installed they stay English.
  auto* toolkitTexts = new QTranslator(application);
  if (toolkitTexts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application->installTranslator(toolkitTexts);
  // The desktop matches the program's windows to its installed entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(TCPTERM_APP_ID));
  // The loop ends with the main window, not with the last window closed.
  application->setQuitOnLastWindowClosed(false);
}
