// How the cost of one append to the connections list and to the log grows with what they already
// show. A thousand clients connecting one by one re-send the list whole each time, and a peer may send
// a line that never ends, so an append must cost the same whatever the length. Each append is timed
// with the loop turn after it, in which the controls show what was appended. Prints microseconds per
// append at several sizes.
#include <chrono>
#include <cstdio>
#include <string>

#include "elements/main_window.h"
#include "elements/memo.h"
#include "elements/rich_edit.h"
#include "platform/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Append>
double MicrosecondsPerAppend(int count, Append append) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) append(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
  ui::InitApplication(argc, argv);
  MainWindow form;
  form.Width = 600, form.Height = 400;
  form.Init();
  Memo list(&form);
  list.ReadOnly = true;
  list.Width = 165, list.Height = 300;
  list.Init();
  RichEdit log(&form);
  log.Width = 590, log.Height = 300;
  log.Init();
  RichEdit endless(&form);
  endless.Width = 590, endless.Height = 300;
  endless.Init();
  SetFiringEnabled(true);

  std::printf("%12s %22s %22s %22s\n", "shown", "list add (us)", "log append (us)", "endless line (us)");
  const int batch = 500;
  int shown = 0;
  for (int target : {0, 1000, 10000, 50000, 100000}) {
    for (; shown < target; ++shown) {
      Value line = MakeString("127.0.0." + std::to_string(shown % 250));
      list.Add(line, 0);
      Value text = MakeString("received text " + std::to_string(shown) + "\r\n");
      log.Add(text, 0);
      Value word = MakeString("word " + std::to_string(shown) + " ");
      endless.Add(word, 0);
    }
    // Reading shows everything that waits, so the timing starts from a quiet loop.
    for (ControlElement* c : {static_cast<ControlElement*>(&list), static_cast<ControlElement*>(&log),
                              static_cast<ControlElement*>(&endless)})
      ui::Text(c->Handle());
    double listCost = MicrosecondsPerAppend(batch, [&](int i) {
      Value line = MakeString("10.0.0." + std::to_string(i % 250));
      list.Add(line, 0);
      ui::ProcessPendingEvents();
    });
    double logCost = MicrosecondsPerAppend(batch, [&](int i) {
      Value text = MakeString("chunk " + std::to_string(i) + "\r\n");
      log.Add(text, 0);
      ui::ProcessPendingEvents();
    });
    double endlessCost = MicrosecondsPerAppend(batch, [&](int i) {
      Value word = MakeString("word " + std::to_string(i) + " ");
      endless.Add(word, 0);
      ui::ProcessPendingEvents();
    });
    shown += batch;
    std::printf("%12d %22.2f %22.2f %22.2f\n", target, listCost, logCost, endlessCost);
  }
  return 0;
}
