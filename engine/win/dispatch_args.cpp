#include "engine/win/dispatch_args.h"

#include "core/text.h"
#include "engine/win/com_owner.h"

namespace orvo::engine::win {

HRESULT DispatchArgs::convert(unsigned i, VARTYPE type, VARIANT& out) {
  const unsigned position = params_.cArgs - 1 - i;
  failed_ = position;
  // VariantCopyInd follows VT_BYREF (also a reference to a VARIANT that
  // itself holds a reference) and leaves a plain value.
  Variant plain;
  HRESULT hr = VariantCopyInd(plain.get(), &params_.rgvarg[position]);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  // Invariant locale: "0.9" passed as text must read the same on a machine
  // whose decimal separator is a comma.
  hr = VariantChangeTypeEx(&out, plain.get(), LOCALE_INVARIANT, 0, type);
  if (hr == DISP_E_OVERFLOW) return hr;
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

HRESULT DispatchArgs::get_int(unsigned i, int& value) {
  Variant v;
  const HRESULT hr = convert(i, VT_I4, *v.get());
  if (SUCCEEDED(hr)) value = V_I4(v.get());
  return hr;
}

HRESULT DispatchArgs::get_int64(unsigned i, std::int64_t& value) {
  Variant v;
  const HRESULT hr = convert(i, VT_I8, *v.get());
  if (SUCCEEDED(hr)) value = V_I8(v.get());
  return hr;
}

HRESULT DispatchArgs::get_double(unsigned i, double& value) {
  Variant v;
  const HRESULT hr = convert(i, VT_R8, *v.get());
  if (SUCCEEDED(hr)) value = V_R8(v.get());
  return hr;
}

HRESULT DispatchArgs::get_text(unsigned i, std::string& utf8) {
  Variant v;
  const HRESULT hr = convert(i, VT_BSTR, *v.get());
  if (FAILED(hr)) return hr;
  const BSTR text = V_BSTR(v.get());
  utf8 = orvo::utf16_to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text), text ? SysStringLen(text) : 0));
  return S_OK;
}

HRESULT set_text_result(VARIANT* result, const std::string& utf8) {
  if (!result) return S_OK;
  const std::u16string text = orvo::utf8_to_utf16(utf8);
  BSTR value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                 static_cast<UINT>(text.size()));
  if (!value) return E_OUTOFMEMORY;
  VariantInit(result);
  V_VT(result) = VT_BSTR;
  V_BSTR(result) = value;
  return S_OK;
}

void set_int_result(VARIANT* result, int value) {
  if (!result) return;
  VariantInit(result);
  V_VT(result) = VT_I4;
  V_I4(result) = value;
}

}  // namespace orvo::engine::win
