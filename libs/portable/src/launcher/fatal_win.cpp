// The launcher is built without exceptions. What the standard library would
// throw (allocation failure, a broken precondition such as an index out of
// range) is a condition the design rules out, so it ends the whole process at
// once, from whichever thread meets it, without a message box. Defining these
// here also keeps the library's exception classes, its demangler and its
// verbose terminate handler out of the image.
#include <windows.h>

namespace {

[[noreturn]] void end_process_now() {
  TerminateProcess(GetCurrentProcess(), 1);
  __builtin_trap();
}

}  // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() { end_process_now(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { end_process_now(); }
void __throw_bad_array_new_length() { end_process_now(); }
void __throw_bad_cast() { end_process_now(); }
void __throw_bad_function_call() { end_process_now(); }
void __throw_bad_exception() { end_process_now(); }
void __throw_bad_typeid() { end_process_now(); }
void __throw_logic_error(const char*) { end_process_now(); }
void __throw_domain_error(const char*) { end_process_now(); }
void __throw_invalid_argument(const char*) { end_process_now(); }
void __throw_length_error(const char*) { end_process_now(); }
void __throw_out_of_range(const char*) { end_process_now(); }
void __throw_out_of_range_fmt(const char*, ...) { end_process_now(); }
void __throw_runtime_error(const char*) { end_process_now(); }
void __throw_range_error(const char*) { end_process_now(); }
void __throw_overflow_error(const char*) { end_process_now(); }
void __throw_underflow_error(const char*) { end_process_now(); }
}  // namespace std
