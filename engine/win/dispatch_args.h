#pragma once
// Arguments of IDispatch::Invoke in call order. DISPPARAMS holds them last
// first; script clients pass variables by reference (VT_BYREF, often
// VT_BYREF|VT_VARIANT), and numbers as whatever type the value happens to
// have (VBScript: I2 for small literals, I4, R8, even BSTR).
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>

namespace orvo::engine::win {

class DispatchArgs {
 public:
  explicit DispatchArgs(const DISPPARAMS& params) : params_(params) {}
  unsigned count() const { return params_.cArgs; }

  // Each converts argument i (0 = first in the call) and returns S_OK, or
  // DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW with failed_position() set to the
  // position DISPPARAMS uses, as Invoke's puArgErr wants it.
  HRESULT get_int(unsigned i, int& value);
  HRESULT get_int64(unsigned i, std::int64_t& value);
  HRESULT get_double(unsigned i, double& value);
  HRESULT get_text(unsigned i, std::string& utf8);

  unsigned failed_position() const { return failed_; }

 private:
  HRESULT convert(unsigned i, VARTYPE type, VARIANT& out);
  const DISPPARAMS& params_;
  unsigned failed_ = 0;
};

// Results for Invoke: text as BSTR, integers as VT_I4.
HRESULT set_text_result(VARIANT* result, const std::string& utf8);
void set_int_result(VARIANT* result, int value);

}  // namespace orvo::engine::win
