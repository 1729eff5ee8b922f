// The toolkit alone doing what the program's log does: a read-only rich edit to which every read from
// one loopback connection is appended (WinSock 1.1, notifications as window messages), with the same
// cap (past 8 Mi characters the oldest text goes, the newest 4 Mi stay), or with none.
//   bare_log PORT [nocap]     connects to 127.0.0.1:PORT
#include <windows.h>
#include <winsock.h>

#include <richedit.h>
#include <stdlib.h>
#include <string.h>

#define WM_SOCKET (WM_APP + 1)
#define CAP (8 << 20)
#define KEPT (4 << 20)

static HWND log_view;
static SOCKET sock;
static int capped = 1;

static void append_read(void) {
  u_long available = 0;
  ioctlsocket(sock, FIONREAD, &available);
  if (available == 0) available = 1;
  char* bytes = malloc(available);
  int n = recv(sock, bytes, (int)available, 0);
  if (n > 0) {
    wchar_t* text = malloc(((size_t)n + 1) * sizeof(wchar_t));
    int length = MultiByteToWideChar(1251, 0, bytes, n, text, n);
    for (int i = 0; i < length; i++)
      if (text[i] < 0x20 && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') text[i] = 0x25A1;
    text[length] = 0;
    int end = GetWindowTextLengthW(log_view);
    SendMessageW(log_view, EM_SETSEL, end, end);
    SendMessageW(log_view, EM_REPLACESEL, FALSE, (LPARAM)text);
    end = GetWindowTextLengthW(log_view);
    if (capped && end > CAP) {
      SendMessageW(log_view, EM_SETSEL, 0, end - KEPT);
      SendMessageW(log_view, EM_REPLACESEL, FALSE, (LPARAM)L"");
      end = GetWindowTextLengthW(log_view);
      SendMessageW(log_view, EM_SETSEL, end, end);
    }
    SendMessageW(log_view, EM_SCROLLCARET, 0, 0);
    free(text);
  }
  free(bytes);
}

static LRESULT CALLBACK window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_SOCKET:
      if (WSAGETSELECTEVENT(lp) == FD_READ) append_read();
      return 0;
    case WM_SIZE:
      MoveWindow(log_view, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd, int show) {
  (void)prev;
  (void)show;
  int port = atoi(cmd);
  capped = strstr(cmd, "nocap") == NULL;
  WSADATA wsa;
  if (port <= 0 || WSAStartup(MAKEWORD(1, 1), &wsa) != 0) return 2;
  LoadLibraryW(L"msftedit.dll");
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(NULL, IDC_ARROW);
  wc.lpszClassName = L"BareLog";
  RegisterClassW(&wc);
  HWND main = CreateWindowW(L"BareLog", L"bare log", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 600, 400, NULL,
                            NULL, instance, NULL);
  log_view = CreateWindowExW(0, MSFTEDIT_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0,
                             0, 600, 400, main, NULL, instance, NULL);
  SendMessageW(log_view, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
  ShowWindow(main, SW_SHOWNORMAL);

  sock = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in to = {0};
  to.sin_family = AF_INET;
  to.sin_port = htons((u_short)port);
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  if (connect(sock, (struct sockaddr*)&to, sizeof to) != 0) return 1;
  WSAAsyncSelect(sock, main, WM_SOCKET, FD_READ | FD_CLOSE);

  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  closesocket(sock);
  WSACleanup();
  return 0;
}
