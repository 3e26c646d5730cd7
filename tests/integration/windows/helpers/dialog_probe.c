// Prints what a top-level window of the desktop holds, as one line of JSON: its title and,
// for each of its child windows in order, the class, the text and, for a link control,
// each link's id and target:
//
//   {"title":"Error","controls":[{"className":"SysLink","text":"...",
//                                 "links":[{"id":"","url":"https://..."}]}, ...]}
//
// A link's target is not part of the control's text; the control gives it only through
// its item query, whose record must lie in the control's own process, so the record is
// placed in the dialog's process and read back from there.
//
// usage: dialog_probe <exact window title>
// Exit status 1 when no top-level window has that title.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void put_json_string(const wchar_t* text) {
  putchar('"');
  for (const wchar_t* p = text; *p != 0; ++p) {
    wchar_t c = *p;
    if (c == L'"' || c == L'\\') {
      printf("\\%c", (char)c);
    } else if (c < 0x20 || c >= 0x7f) {
      printf("\\u%04x", (unsigned)c);
    } else {
      putchar((char)c);
    }
  }
  putchar('"');
}

// Every link of a link control, read through a record placed in its process.
static void put_links(HWND control) {
  DWORD pid = 0;
  GetWindowThreadProcessId(control, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == NULL) {
    fprintf(stderr, "dialog_probe: cannot open the dialog's process (error %lu)\n", GetLastError());
    exit(2);
  }
  LITEM* remote = VirtualAllocEx(process, NULL, sizeof(LITEM), MEM_COMMIT, PAGE_READWRITE);
  if (remote == NULL) {
    fprintf(stderr, "dialog_probe: no memory in the dialog's process (error %lu)\n",
            GetLastError());
    exit(2);
  }
  printf(",\"links\":[");
  for (int index = 0;; ++index) {
    LITEM item;
    ZeroMemory(&item, sizeof(item));
    item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL;
    item.iLink = index;
    SIZE_T moved = 0;
    if (!WriteProcessMemory(process, remote, &item, sizeof(item), &moved)) break;
    if (!SendMessageW(control, LM_GETITEM, 0, (LPARAM)remote)) break;
    if (!ReadProcessMemory(process, remote, &item, sizeof(item), &moved)) break;
    item.szID[MAX_LINKID_TEXT - 1] = 0;
    item.szUrl[L_MAX_URL_LENGTH - 1] = 0;
    printf("%s{\"id\":", index == 0 ? "" : ",");
    put_json_string(item.szID);
    printf(",\"url\":");
    put_json_string(item.szUrl);
    putchar('}');
  }
  putchar(']');
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
}

static BOOL CALLBACK put_control(HWND control, LPARAM first) {
  wchar_t class_name[256];
  if (GetClassNameW(control, class_name, 256) == 0) class_name[0] = 0;
  int length = GetWindowTextLengthW(control);
  wchar_t* text = calloc((size_t)length + 1, sizeof(wchar_t));
  if (text == NULL) exit(2);
  GetWindowTextW(control, text, length + 1);

  int* is_first = (int*)first;
  printf("%s{\"className\":", *is_first ? "" : ",");
  *is_first = 0;
  put_json_string(class_name);
  printf(",\"text\":");
  put_json_string(text);
  if (_wcsicmp(class_name, WC_LINK) == 0) put_links(control);
  putchar('}');
  free(text);
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: dialog_probe <window title>\n");
    return 2;
  }
  HWND dialog = FindWindowW(NULL, argv[1]);
  if (dialog == NULL) {
    fprintf(stderr, "dialog_probe: no window titled %ls\n", argv[1]);
    return 1;
  }
  printf("{\"title\":");
  put_json_string(argv[1]);
  printf(",\"controls\":[");
  int first = 1;
  EnumChildWindows(dialog, put_control, (LPARAM)&first);
  printf("]}\n");
  return 0;
}
