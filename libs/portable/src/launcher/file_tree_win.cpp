#include "launcher/file_tree_win.h"

#include <vector>

#include "launcher/owned_handle_win.h"
#include "launcher/parent_path.h"
#include "launcher/wide_win.h"

namespace vx {
namespace {

bool vanished(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring child_path(const std::wstring& directory, const wchar_t* name) {
  std::wstring child = directory;
  if (!child.empty() && child.back() != L'\\' && child.back() != L'/') child.push_back(L'\\');
  child.append(name);
  return child;
}

// Deletes a file, an empty directory or a link itself (a directory link or
// junction goes like an empty directory; neither call follows it).
DWORD delete_entry(const std::wstring& path, DWORD attributes) {
  const bool directory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  const auto attempt = [&] { return directory ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str()); };
  if (attempt()) return ERROR_SUCCESS;
  DWORD error = GetLastError();
  // Setting attributes on a link could reach its target, so links keep theirs.
  const bool clear_read_only = error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) &&
                               !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (clear_read_only) {
    constexpr DWORD SETTABLE = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                               FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
    const DWORD kept = attributes & SETTABLE;
    if (SetFileAttributesW(path.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL)) {
      if (attempt()) return ERROR_SUCCESS;
      error = GetLastError();
    } else {
      error = GetLastError();
    }
  }
  return vanished(error) ? ERROR_SUCCESS : error;
}

DWORD remove_entry(const std::wstring& path, DWORD attributes);

// Removes everything inside the directory. The names are collected first and
// the search closed, so no search handle stays open during the recursion.
DWORD remove_children(const std::wstring& directory) {
  struct Child {
    std::wstring path;
    DWORD attributes;
  };
  std::vector<Child> children;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(child_path(directory, L"*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return vanished(error) || error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    children.push_back({child_path(directory, data.cFileName), data.dwFileAttributes});
  } while (FindNextFileW(find, &data));
  FindClose(find);

  DWORD first_error = ERROR_SUCCESS;
  for (const Child& child : children) {
    const DWORD error = remove_entry(child.path, child.attributes);
    if (first_error == ERROR_SUCCESS) first_error = error;
  }
  return first_error;
}

DWORD remove_entry(const std::wstring& path, DWORD attributes) {
  const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
    if (const DWORD error = remove_children(path); error != ERROR_SUCCESS) return error;
  }
  return delete_entry(path, attributes);
}

}  // namespace

std::optional<DWORD> followed_attributes(const std::wstring& path) {
  // No access rights are asked for, so files held open by others do not get
  // in the way; backup semantics allow directories to be opened.
  const OwnedHandle handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return info.dwFileAttributes;
}

bool path_present(const std::wstring& path) { return followed_attributes(path).has_value(); }

DWORD create_directories(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return ERROR_SUCCESS;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::u16string_view parent = parent_path(as_u16(path));
    if (parent.empty() || parent.size() >= path.size()) return error;
    const std::wstring parent_text(parent.begin(), parent.end());
    if (const DWORD parent_error = create_directories(parent_text); parent_error != ERROR_SUCCESS) {
      return parent_error;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) return ERROR_SUCCESS;
    error = GetLastError();
  }
  // Whatever the reason of the failure (already there, or a drive root that
  // refuses creation), an existing directory is what was asked for.
  return is_directory(path) ? ERROR_SUCCESS : error;
}

DWORD remove_tree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return vanished(error) ? ERROR_SUCCESS : error;
  }
  if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) return ERROR_DIRECTORY;
  return remove_entry(path, attributes);
}

}  // namespace vx
