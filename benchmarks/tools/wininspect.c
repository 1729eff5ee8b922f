// Reads another program's windows from outside, the way a screen reader would: runs in the same Wine
// prefix and answers one line per command on stdout (texts in UTF-8, with \\, \n, \r escaped).
//   tree [XID] TITLE -> "window H X Y W H" and one "control H CLASS X Y W H VISIBLE ENABLED CHECKED TEXT"
//                    line per descendant window (texts cut to 200 characters), then "end"; with XID, of the
//                    window titled TITLE that Wine shows as that X window (several programs may share a title)
//   text H        -> "text LENGTH ESCAPED-TEXT" (the whole text)
//   length H      -> "length N"
//   handles H     -> "handles N" (handles of the process that owns window H), or "handles -1"
//   checked H     -> "checked N" (the check state of button H)
//   clip N        -> "ok" once the N bytes of UTF-8 that follow the line are on the clipboard (a copy
//                    in another Windows program of the prefix, whatever X display its Wine server watches)
//   getclip       -> "clip N" and the N bytes of UTF-8 that the clipboard's text is (a paste in another
//                    Windows program of the prefix), or "clip -1" when it holds no text
//   focus H       -> "focus F" (the window with the keyboard focus in the thread of window H, or 0)
//   maximize H    -> "ok" once window H is told to maximize, as a click on its maximize box tells it
//   restore H     -> "ok" once window H is told to take its size before it was maximized again
//   quit
// A command about a window H that is no longer there answers "gone" (a control the program made anew
// has another handle).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put_escaped(const wchar_t* text, int length) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
  char* utf8 = malloc((size_t)size + 1);
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, size, NULL, NULL);
  for (int i = 0; i < size; i++) {
    char c = utf8[i];
    if (c == '\\')
      fputs("\\\\", stdout);
    else if (c == '\n')
      fputs("\\n", stdout);
    else if (c == '\r')
      fputs("\\r", stdout);
    else
      putchar(c);
  }
  free(utf8);
}

// The text a control shows, asked for by message so that it crosses the process boundary.
static wchar_t* text_of(HWND w, int* length, int limit) {
  LRESULT n = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) n = 0;
  if (limit >= 0 && n > limit) n = limit;
  wchar_t* text = calloc((size_t)n + 1, sizeof(wchar_t));
  *length = (int)SendMessageW(w, WM_GETTEXT, (WPARAM)n + 1, (LPARAM)text);
  return text;
}

static void put_control(HWND w) {
  wchar_t cls[64];
  RECT r;
  int length;
  GetClassNameW(w, cls, 64);
  GetWindowRect(w, &r);
  int checked = -1;
  if (_wcsicmp(cls, L"Button") == 0) checked = (int)SendMessageW(w, BM_GETCHECK, 0, 0);
  wchar_t* text = text_of(w, &length, 200);
  printf("control %lu ", (unsigned long)(ULONG_PTR)w);
  put_escaped(cls, (int)wcslen(cls));
  printf(" %ld %ld %ld %ld %d %d %d ", r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(w) ? 1 : 0,
         IsWindowEnabled(w) ? 1 : 0, checked);
  put_escaped(text, length);
  putchar('\n');
  free(text);
}

typedef struct {
  const wchar_t* title;
  unsigned long xid;
  HWND found;
  HWND first;  // where this Wine keeps no X window to tell them apart
} Search;

static BOOL CALLBACK each_top(HWND w, LPARAM arg) {
  Search* search = (Search*)arg;
  wchar_t title[1024];
  GetWindowTextW(w, title, 1024);
  if (wcscmp(title, search->title) != 0) return TRUE;
  if (!search->first) search->first = w;
  // Wine keeps the X window of a top-level window in this property.
  unsigned long xid = (unsigned long)(ULONG_PTR)GetPropW(w, L"__wine_x11_whole_window");
  if (search->xid && xid != search->xid) return TRUE;
  search->found = w;
  return FALSE;
}

static BOOL CALLBACK each_child(HWND w, LPARAM unused) {
  (void)unused;
  put_control(w);
  return TRUE;
}

// Puts text on the clipboard as a Windows program copies it, from a window of this program that goes
// right after: this program waits on its input, not on messages, and a copy in the program under test
// would wait for the clipboard's owner to hear that it no longer owns it.
static int put_clipboard(const char* utf8, int size) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8, size, NULL, 0);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ((size_t)length + 1) * sizeof(wchar_t));
  if (!memory) {
    DestroyWindow(owner);
    return 0;
  }
  wchar_t* text = GlobalLock(memory);
  MultiByteToWideChar(CP_UTF8, 0, utf8, size, text, length);
  text[length] = 0;
  GlobalUnlock(memory);
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    DestroyWindow(owner);
    return 0;
  }
  EmptyClipboard();
  int ok = SetClipboardData(CF_UNICODETEXT, memory) != NULL;
  CloseClipboard();
  if (!ok) GlobalFree(memory);
  DestroyWindow(owner);
  return ok;
}

// Writes the clipboard's text as a Windows program pastes it.
static void put_clipboard_text(void) {
  HANDLE data = OpenClipboard(NULL) ? GetClipboardData(CF_UNICODETEXT) : NULL;
  const wchar_t* text = data ? GlobalLock(data) : NULL;
  if (!text) {
    puts("clip -1");
  } else {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL) - 1;
    char* utf8 = malloc((size_t)size + 1);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size + 1, NULL, NULL);
    printf("clip %d\n", size);
    fwrite(utf8, 1, (size_t)size, stdout);
    free(utf8);
    GlobalUnlock(data);
  }
  CloseClipboard();
}

int main(void) {
  char line[4096];
  _setmode(_fileno(stdout), _O_BINARY);  // line ends as sent, whatever the C runtime would add
  _setmode(_fileno(stdin), _O_BINARY);   // and the clipboard's bytes as they come
  setvbuf(stdout, NULL, _IOFBF, 1 << 16);
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\r\n")] = 0;
    unsigned long h;
    if (strncmp(line, "tree ", 5) == 0) {
      wchar_t title[1024];
      char* rest = line + 5;
      Search search = {title, strtoul(rest, &rest, 10), NULL, NULL};
      if (*rest == ' ') rest++;
      MultiByteToWideChar(CP_UTF8, 0, rest, -1, title, 1024);
      EnumWindows(each_top, (LPARAM)&search);
      HWND top = search.found ? search.found : search.first;
      if (top) {
        RECT r;
        GetWindowRect(top, &r);
        printf("window %lu %ld %ld %ld %ld\n", (unsigned long)(ULONG_PTR)top, r.left, r.top, r.right - r.left,
               r.bottom - r.top);
        EnumChildWindows(top, each_child, 0);
      }
      puts("end");
    } else if ((sscanf(line, "text %lu", &h) == 1 || sscanf(line, "length %lu", &h) == 1 ||
                sscanf(line, "checked %lu", &h) == 1 || sscanf(line, "focus %lu", &h) == 1) &&
               !IsWindow((HWND)(ULONG_PTR)h)) {
      puts("gone");
    } else if (sscanf(line, "text %lu", &h) == 1) {
      int length;
      wchar_t* text = text_of((HWND)(ULONG_PTR)h, &length, -1);
      printf("text %d ", length);
      put_escaped(text, length);
      putchar('\n');
      free(text);
    } else if (sscanf(line, "length %lu", &h) == 1) {
      printf("length %ld\n", (long)SendMessageW((HWND)(ULONG_PTR)h, WM_GETTEXTLENGTH, 0, 0));
    } else if (sscanf(line, "handles %lu", &h) == 1) {
      DWORD pid = 0, count = 0;
      GetWindowThreadProcessId((HWND)(ULONG_PTR)h, &pid);
      HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
      if (p && GetProcessHandleCount(p, &count))
        printf("handles %lu\n", (unsigned long)count);
      else
        puts("handles -1");
      if (p) CloseHandle(p);
    } else if (sscanf(line, "clip %lu", &h) == 1) {
      char* utf8 = malloc(h + 1);
      size_t got = fread(utf8, 1, h, stdin);
      puts(got == h && put_clipboard(utf8, (int)h) ? "ok" : "error");
      free(utf8);
    } else if (strcmp(line, "getclip") == 0) {
      put_clipboard_text();
    } else if (sscanf(line, "checked %lu", &h) == 1) {
      printf("checked %ld\n", (long)SendMessageW((HWND)(ULONG_PTR)h, BM_GETCHECK, 0, 0));
    } else if (sscanf(line, "focus %lu", &h) == 1) {
      GUITHREADINFO info = {.cbSize = sizeof info};
      DWORD thread = GetWindowThreadProcessId((HWND)(ULONG_PTR)h, NULL);
      HWND focus = thread && GetGUIThreadInfo(thread, &info) ? info.hwndFocus : NULL;
      printf("focus %lu\n", (unsigned long)(ULONG_PTR)focus);
    } else if (sscanf(line, "maximize %lu", &h) == 1) {
      puts(PostMessageW((HWND)(ULONG_PTR)h, WM_SYSCOMMAND, SC_MAXIMIZE, 0) ? "ok" : "error");
    } else if (sscanf(line, "restore %lu", &h) == 1) {
      puts(PostMessageW((HWND)(ULONG_PTR)h, WM_SYSCOMMAND, SC_RESTORE, 0) ? "ok" : "error");
    } else if (strcmp(line, "quit") == 0) {
      break;
    } else {
      puts("error");
    }
    fflush(stdout);
  }
  return 0;
}
