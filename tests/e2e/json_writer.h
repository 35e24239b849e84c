// A tiny JSON object writer for the test programs' reports.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

// Converts UTF-16 to UTF-8 in two passes: the first call, with no buffer, returns the byte count,
// and the second fills a string of exactly that size. Empty input returns an empty string without
// calling the API.
inline std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Does the reverse of utf8, with the same two-pass sizing and the same early return for empty
// text.
inline std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

inline std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Gives two lowercase hex digits per byte, high nibble first: byte 0xA5 gives "a5".
inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// Keeps each field as finished "key": value text in insertion order. Keys are not checked for
// duplicates, so a repeated key appears twice.
class JsonObject {
 public:
  // Appends the json text without any check, so the caller must pass valid JSON. Passing text() of
  // another JsonObject nests it as an object.
  JsonObject& raw(const std::string& key, const std::string& json) {
    fields_.push_back(quoted(key) + ": " + json);
    return *this;
  }
  JsonObject& str(const std::string& key, const std::string& value) { return raw(key, quoted(value)); }
  JsonObject& num(const std::string& key, long long value) { return raw(key, std::to_string(value)); }
  JsonObject& boolean(const std::string& key, bool value) { return raw(key, value ? "true" : "false"); }
  JsonObject& strings(const std::string& key, const std::vector<std::string>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) json += (i ? ", " : "") + quoted(values[i]);
    return raw(key, json + "]");
  }
  // Puts each field on its own line with one leading space. An empty object gives "{", a newline,
  // "}" and a newline.
  std::string text() const {
    std::string out = "{";
    for (size_t i = 0; i < fields_.size(); ++i) out += (i ? ",\n " : "\n ") + fields_[i];
    return out + "\n}\n";
  }
  // Replaces any existing file with the full text, opened without sharing. Returns false if the
  // file cannot be created or if fewer bytes than the body were written.
  bool write(const std::wstring& path) const {
    const std::string body = text();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == body.size();
  }

 private:
  std::vector<std::string> fields_;
};

}  // namespace vxtest
