// The toolkit alone doing what the program's log does: a read-only QPlainTextEdit to which every read
// from one loopback connection is appended, with the same cap (past 8 Mi characters the oldest text goes,
// the newest 4 Mi stay), or with none. Control bytes other than tab and line ends show as a square, as
// in the program.
//   bare_log PORT [nocap]      connects to 127.0.0.1:PORT
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTextCursor>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kCap = 8 * 1024 * 1024;
constexpr int kKept = 4 * 1024 * 1024;

char16_t Shown(unsigned char b) {
  if (b == '\t' || b == '\n') return b;
  if (b == '\r') return u'\n';
  if (b < 0x20 || b == 0x7F) return 0x25A1;
  if (b < 0x80) return b;
  if (b >= 0xC0) return char16_t(0x0410 + (b - 0xC0));
  return char16_t(0x0400 + (b - 0x80));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) return 2;
  const bool capped = argc == 2;
  QPlainTextEdit log;
  log.setWindowTitle("bare log");
  log.setReadOnly(true);
  log.setUndoRedoEnabled(false);
  log.resize(600, 400);
  log.show();

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return 1;

  std::vector<unsigned char> buffer;
  QSocketNotifier notifier(fd, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    int available = 0;
    ioctl(fd, FIONREAD, &available);
    buffer.resize(size_t(available > 0 ? available : 1));
    ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
      notifier.setEnabled(false);
      return;
    }
    QString text(qsizetype(n), Qt::Uninitialized);
    for (ssize_t i = 0; i < n; i++) text[i] = QChar(Shown(buffer[size_t(i)]));
    QTextCursor end(log.document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    QTextDocument* doc = log.document();
    if (capped && doc->characterCount() - 1 > kCap) {
      QTextCursor cut(doc);
      cut.setPosition(doc->characterCount() - 1 - kKept, QTextCursor::KeepAnchor);
      cut.removeSelectedText();
    }
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
  });
  return app.exec();
}
