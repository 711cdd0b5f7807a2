/* A program the finish page's tests start: it writes, beside itself as "<its path>.txt",
   the file name of the process that started it and its own command line (UTF-8, a line
   each), then ends. The report appears whole: it is written under another name first. */
#include <windows.h>
#include <tlhelp32.h>

static void ParentName(wchar_t* Name, DWORD Size) {
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  PROCESSENTRY32W entry;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  Name[0] = L'\0';
  if (snapshot == INVALID_HANDLE_VALUE) return;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (parent != 0 && entry.th32ProcessID == parent) lstrcpynW(Name, entry.szExeFile, (int)Size);
  CloseHandle(snapshot);
}

static void WriteLine(HANDLE File, const wchar_t* Text) {
  char utf8[4096];
  DWORD written;
  const int n = WideCharToMultiByte(CP_UTF8, 0, Text, -1, utf8, sizeof utf8, NULL, NULL);
  if (n > 1) WriteFile(File, utf8, (DWORD)(n - 1), &written, NULL);
  WriteFile(File, "\n", 1, &written, NULL);
}

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE Previous, LPSTR CommandLine, int Show) {
  wchar_t self[MAX_PATH], part[MAX_PATH + 8], report[MAX_PATH + 8], parent[MAX_PATH];
  HANDLE file;
  (void)Instance;
  (void)Previous;
  (void)CommandLine;
  (void)Show;
  if (!GetModuleFileNameW(NULL, self, MAX_PATH)) return 1;
  lstrcpyW(part, self);
  lstrcatW(part, L".part");
  lstrcpyW(report, self);
  lstrcatW(report, L".txt");
  ParentName(parent, MAX_PATH);
  file = CreateFileW(part, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  WriteLine(file, parent);
  WriteLine(file, GetCommandLineW());
  CloseHandle(file);
  return MoveFileW(part, report) ? 0 : 1;
}
