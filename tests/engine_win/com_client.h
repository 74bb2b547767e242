#pragma once
// A late-binding client of dm.dmsoft for the tests: calls by name through
// IDispatch, with arguments in any of the VARIANT forms clients use.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/win/com_owner.h"

namespace orvo::engine::win::test {

// Arguments in call order. by_ref() wraps the last one added the way
// VBScript passes a variable: VT_BYREF|VT_VARIANT pointing at it.
class Args {
 public:
  Args() = default;
  ~Args();
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  Args(Args&&) = default;

  Args& i2(short v);
  Args& i4(int v);
  Args& i8(std::int64_t v);
  Args& ui4(unsigned v);
  Args& r4(float v);
  Args& r8(double v);
  Args& boolean(bool v);
  Args& text(const std::wstring& v);
  Args& by_ref();
  Args& i4_by_ref(int v);  // VT_BYREF|VT_I4, as C++ clients pass an out-style int

  std::vector<VARIANT> reversed() const;
  size_t size() const { return values_.size(); }

 private:
  std::deque<VARIANT> values_;   // what Invoke sees
  std::deque<VARIANT> targets_;  // what by-reference values point at
  std::deque<LONG> longs_;
};

struct CallResult {
  HRESULT hr = E_FAIL;
  Variant value;
  UINT arg_error = 0xFFFFFFFF;
  std::string text() const;  // UTF-8 of a VT_BSTR result, "" otherwise
};

HRESULT call(IDispatch* object, const wchar_t* name, const Args& args, CallResult& result,
             WORD flags = DISPATCH_METHOD);
std::string call_text(IDispatch* object, const wchar_t* name, const Args& args = Args());
int call_int(IDispatch* object, const wchar_t* name, const Args& args = Args());

ComRef<IDispatch> create_dm();

// Runs "regsvr32 /s [/u] dll" and returns its exit code.
DWORD run_regsvr32(const std::filesystem::path& dll, bool unregister);

}  // namespace orvo::engine::win::test
