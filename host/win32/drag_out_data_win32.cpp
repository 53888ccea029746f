/*
 * Builds the OLE data object that a receiving program reads during a drag out. new_drag_out_data
 * turns the item's UTF-8 text into a fixed list of formats, each already serialised to bytes.
 * DragOutData keeps that list and answers each GetData by copying the chosen bytes into a new
 * movable global block. Only HGLOBAL content in the get direction is offered; advise sinks,
 * SetData and GetDataHere are refused.
 */
#include "host/win32/drag_out_data_win32.h"

#include <shlobj.h>
#include <shellapi.h>

#include <cstring>
#include <vector>

#include "host/win32/com_object_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

struct Format {
  CLIPFORMAT id;
  std::vector<unsigned char> bytes;  // handed out as a fresh HGLOBAL per request
};

// Copies the string's UTF-16 units with its terminating NUL, so L"ab" gives 6 bytes with Windows'
// 2-byte wchar_t.
std::vector<unsigned char> wide_bytes(const std::wstring& text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.c_str());
  return {begin, begin + (text.size() + 1) * sizeof(wchar_t)};
}

// DROPFILES followed by the wide path and the list's closing NUL.
std::vector<unsigned char> file_list(const std::wstring& path) {
  DROPFILES header{};
  // pFiles is the offset of the path list from the block's start, so the path follows the header
  // directly; fWide marks it as UTF-16.
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::vector<unsigned char> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  const auto name = wide_bytes(path);
  bytes.insert(bytes.end(), name.begin(), name.end());
  // The path's own NUL ends the name and this extra NUL ends the list: a double NUL closes the
  // one-entry list.
  bytes.insert(bytes.end(), sizeof(wchar_t), 0);
  return bytes;
}

std::vector<unsigned char> dword_bytes(DWORD value) {
  std::vector<unsigned char> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

CLIPFORMAT registered(const wchar_t* name) {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
}

class DragOutData final : public ComObject<IDataObject> {
 public:
  explicit DragOutData(std::vector<Format> formats)
      : ComObject(IID_IDataObject), formats_(std::move(formats)) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
    const Format* format = find(wanted);
    if (!format || !medium) return DV_E_FORMATETC;
    // Each request gets its own copy, because the receiver frees the medium (pUnkForRelease is
    // null) while the stored bytes stay for the next request.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, format->bytes.size());
    if (!memory) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(memory), format->bytes.data(), format->bytes.size());
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
    return find(wanted) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  // Receivers may report back (performed effect, paste succeeded); nothing here depends on it.
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** list) override {
    if (!list) return E_POINTER;
    // The formats can only be read from this object, so an enumerator of settable formats is
    // refused.
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> offered;
    for (const Format& format : formats_)
      offered.push_back(FORMATETC{format.id, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(offered.size()), offered.data(), list);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  const Format* find(const FORMATETC* wanted) const {
    // A request matches only if it accepts an HGLOBAL medium and asks for whole content; lindex
    // and the target device are not compared.
    if (!wanted || !(wanted->tymed & TYMED_HGLOBAL) || wanted->dwAspect != DVASPECT_CONTENT)
      return nullptr;
    for (const Format& format : formats_) {
      if (format.id == wanted->cfFormat) return &format;
    }
    return nullptr;
  }

  std::vector<Format> formats_;
};

}  // namespace

IDataObject* new_drag_out_data(const DragOutItem& item) {
  const std::wstring text = platform::wide_from_utf8(item.text);
  std::vector<Format> formats;
  // A file or folder offers a one-path drop list plus a copy preference; any other kind is offered
  // as a web address in two text formats.
  if (item.kind == DragOutItem::Kind::Path) {
    formats.push_back({CF_HDROP, file_list(text)});
    // Explorer copies rather than moves within one drive when the source prefers it.
    formats.push_back({registered(L"Preferred DropEffect"), dword_bytes(DROPEFFECT_COPY)});
  } else {
    formats.push_back({registered(L"UniformResourceLocatorW"), wide_bytes(text)});
    formats.push_back({CF_UNICODETEXT, wide_bytes(text)});
  }
  return new DragOutData(std::move(formats));
}

}  // namespace tuckbox::win32
