// A stand-in program for the process tests: writes where it was started from, its raw
// command line and the arguments as the C runtime split them into the file named by
// TUCKBOX_RECORDER_OUTPUT, as UTF-16 fields each ended by a NUL; and one line to its standard
// output.

#include <windows.h>

#include <string>

// Built with -municode: the C runtime splits the command line into UTF-16 arguments.
int wmain(int argc, wchar_t** argv) {
  wchar_t output[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"TUCKBOX_RECORDER_OUTPUT", output, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return 2;

  std::wstring record;
  wchar_t module[MAX_PATH * 4];
  const DWORD module_length = GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
  record.append(module, module_length);
  record.push_back(L'\0');
  record.append(GetCommandLineW());
  record.push_back(L'\0');
  for (int i = 1; i < argc; ++i) {
    record.append(argv[i]);
    record.push_back(L'\0');
  }

  // A line on standard output shows that the starter's standard handles were passed on.
  const HANDLE standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (standard_output != nullptr && standard_output != INVALID_HANDLE_VALUE) {
    DWORD ignored = 0;
    WriteFile(standard_output, "recorder was here\n", 18, &ignored, nullptr);
  }

  // Written beside the output and renamed into place, so a reader never sees half a record.
  const std::wstring partial = std::wstring(output) + L".partial";
  const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, record.data(),
                            static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  if (!ok) return 4;
  return MoveFileExW(partial.c_str(), output, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
