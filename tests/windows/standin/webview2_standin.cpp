// A stand-in for the WebView2 runtime, for tests only: a WebView2Loader.dll whose
// CreateCoreWebView2EnvironmentWithOptions hands out the environment, controller and web view
// the program uses, backed by a real Chromium page that the Node relay (relay.mjs) drives. The
// behaviour follows the documented WebView2 contract; where the reference is silent the
// strictest reading is taken and a comment says so. Methods the program does not use answer
// E_NOTIMPL (stubs generated from the SDK's WebView2.h at build time).
#include <winsock2.h>  // before windows.h (the relay link uses sockets)
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "relay_link.h"
#include "webview2_stubs.h"

namespace standin {
namespace {

using nlohmann::json;

// ---- text -----------------------------------------------------------------------------------

std::string utf8(const std::wstring& wide) {
  // WideCharToMultiByte fails on a zero length, so empty input returns at once; this also keeps
  // size from ever being 0 below.
  if (wide.empty()) return {};
  // This first call passes no buffer and only measures: for L"é" it returns 2, the UTF-8 byte
  // count. The length is given explicitly, so no terminator is counted or written.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  // The second call fills the string in place; the size from the first call fits it exactly.
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// This is the reverse of utf8, with the same two calls: the two UTF-8 bytes of "é" measure as one
// wchar_t, then fill it.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Strings handed out are the caller's, freed with CoTaskMemFree (as the reference says).
// Writes a plain value into the caller's out-parameter.
template <class Out, class Value>
HRESULT put_value(Out* out, Value value) {
  // A null out-parameter gets E_POINTER and nothing is written; otherwise the value is cast, so a
  // bool arrives as BOOL 1 or 0.
  if (!out) return E_POINTER;
  *out = static_cast<Out>(value);
  return S_OK;
}

HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  // The size counts the terminator: L"GET" needs 4 wchar_t, which is 8 bytes, and memcpy copies
  // the terminator along with the text.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  // When allocation fails, *out is left null and E_OUTOFMEMORY is returned, so the caller has
  // nothing to free.
  if (!*out) return E_OUTOFMEMORY;
  memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// A null string from the program becomes empty, so setters such as put_ReasonPhrase never store a
// null.
std::wstring text_of(LPCWSTR text) { return text ? text : L""; }

// After the browser process ended or Close, every call fails like this (the reference: the
// control is closed and its methods fail with HRESULT_FROM_WIN32(ERROR_INVALID_STATE)).
const HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// ---- COM objects ----------------------------------------------------------------------------

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Stub>
class Com : public Stub {
 public:
  // chain_ lists the IIDs this object answers to, besides IUnknown, which is always accepted.
  explicit Com(std::initializer_list<const IID*> chain) : chain_(chain) {}
  virtual ~Com() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is accepted first, then each IID in the chain is compared in turn; the first match
    // is enough.
    bool known = IsEqualIID(iid, IID_IUnknown);
    for (const IID* each : chain_) known = known || IsEqualIID(iid, *each);
    // On E_NOINTERFACE, *object stays null, as it was set above, and no reference is added.
    if (!known) return E_NOINTERFACE;
    *object = static_cast<Stub*>(this);
    this->AddRef();
    return S_OK;
  }
  // count_ starts at 1, so a freshly made object carries one reference owned by whoever called
  // new. That reference must be taken by Ref's one-argument constructor or given back with
  // Release.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local before any delete, because count_ no longer exists once the
    // object is gone.
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::vector<const IID*> chain_;
  // The counter is atomic, so each AddRef and Release changes it by exactly one, even if the calls
  // race.
  std::atomic<ULONG> count_{1};
};
#pragma GCC diagnostic pop

// Ref owns exactly one reference to p, or none when p is null. Copying adds a reference, and
// destruction gives one back.
template <typename T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* taken) : p(taken) {}  // takes the reference it is given
  // For borrowed pointers, such as a stream passed in by the program, add takes a reference of its
  // own and leaves the caller's untouched.
  static Ref add(T* raw) {
    if (raw) raw->AddRef();
    return Ref(raw);
  }
  // Ref has no move operations, so std::move(ref) in the member initializers below copies. The
  // copy adds one reference and the source's destructor gives it back, leaving the count
  // unchanged.
  Ref(const Ref& o) : p(o.p) {
    if (p) p->AddRef();
  }
  Ref& operator=(const Ref& o) {
    // The new reference is added before the old one is released. In a self-assignment where p
    // holds the last reference, releasing first would delete the object before it is stored again.
    if (o.p) o.p->AddRef();
    if (p) p->Release();
    p = o.p;
    return *this;
  }
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The program's handlers for one event. The runtime holds one reference to each until it is
// removed or the control is closed; what the program still holds after that is recorded, so a
// test can see handlers that are never freed.
template <typename Handler>
class HandlerList {
 public:
  // Token values start at 1 and only grow, so a token is never reused within one list, even after
  // removal. The list's AddRef is the runtime's one reference.
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    // A null handler or null token gets E_INVALIDARG, and nothing is stored or counted.
    if (!handler || !token) return E_INVALIDARG;
    handler->AddRef();
    token->value = ++next_;
    handlers_[token->value] = handler;
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    auto found = handlers_.find(token.value);
    // The reference does not say what an unknown token does: strictest reading, an error.
    if (found == handlers_.end()) return E_INVALIDARG;
    // The runtime's reference is released and reported before the entry is erased.
    release_handler(found->second);
    handlers_.erase(found);
    return S_OK;
  }
  // The copy is taken first, so a handler added during a raise waits for the next raise. A handler
  // removed by an earlier handler in the same raise is still invoked this round, kept alive by the
  // extra reference.
  template <typename... Args>
  void raise(Args... args) {
    // A copy: a handler may remove itself (or others) while the event is raised.
    std::vector<Handler*> current;
    for (auto& [token, handler] : handlers_) {
      // The extra reference keeps each handler alive through its own Invoke, even if remove drops
      // the list's reference meanwhile.
      handler->AddRef();
      current.push_back(handler);
    }
    for (Handler* handler : current) {
      // Invoke's HRESULT is ignored: every handler in the copy runs, whatever the earlier ones
      // returned.
      handler->Invoke(args...);
      handler->Release();
    }
  }
  // close and the destructor both use clear. Each handler's release is reported, so the program's
  // leftover references show up in the relay's log.
  void clear() {
    for (auto& [token, handler] : handlers_) release_handler(handler);
    handlers_.clear();
  }
  ~HandlerList() { clear(); }

 private:
  // This is defined below record_release, because it reports through it.
  static void release_handler(Handler* handler);
  // The map is ordered by token, and tokens grow, so raise calls handlers in the order they were
  // added.
  std::map<INT64, Handler*> handlers_;
  INT64 next_ = 0;
};

// What the program holds of an object after the runtime let go of it ("left" > 0: a leak unless
// the program means to keep it).
void record_release(const char* what, ULONG left) {
  // left is the return value of Release: the number of references the program still holds, where 0
  // means the object was freed.
  send_line({{"op", "released"}, {"what", what}, {"left", left}});
}

template <typename Handler>
void HandlerList<Handler>::release_handler(Handler* handler) {
  // The release is reported after the runtime's reference is dropped, so the count shows only what
  // remains with the program.
  record_release("event handler", handler->Release());
}

// A completion handler is called once and released by the runtime.
template <typename Handler, typename... Args>
void complete(Handler* handler, Args... args) {
  // The caller must already hold the reference that Release gives back. Stored script handlers
  // were AddRef'd when their call was made, and the environment handler was AddRef'd in the
  // exported function.
  handler->Invoke(args...);
  record_release("completion handler", handler->Release());
}

// ---- deferral -------------------------------------------------------------------------------

// Finishes an event whose handler may have taken a deferral: once the handlers returned and
// every deferral taken was completed.
class Pending {
 public:
  // finish runs at most once, when the count of holds reaches zero.
  explicit Pending(std::function<void()> finish) : finish_(std::move(finish)) {}
  void hold() { ++holds_; }
  void let_go() {
    // Worked example with one deferral: GetDeferral raises holds from 1 to 2, the raiser's let_go
    // brings it to 1, and Complete brings it to 0 and runs finish. With no deferral, the raiser's
    // let_go runs finish at once.
    if (--holds_ == 0 && finish_) {
      // finish is moved out and cleared before it is called, so a let_go reached from inside
      // finish cannot run it a second time.
      auto finish = std::move(finish_);
      finish_ = nullptr;
      finish();
    }
  }

 private:
  int holds_ = 1;  // the raising of the event itself
  std::function<void()> finish_;
};

class Deferral final : public Com<StubICoreWebView2Deferral> {
 public:
  explicit Deferral(std::shared_ptr<Pending> pending)
      : Com(kChainICoreWebView2Deferral), pending_(std::move(pending)) {
    // The hold is taken in the constructor, so the event cannot finish between GetDeferral and
    // Complete.
    pending_->hold();
  }
  ~Deferral() override {
    // A deferral released without Complete: the reference is silent; the strictest reading is
    // that the event then never finishes (the page keeps waiting), as a real runtime may do.
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    // Completing twice: silent in the reference; strictest, an error the second time.
    if (!pending_) return E_UNEXPECTED;
    // The Pending is moved into a local so that this deferral no longer shares it, even while
    // let_go runs finish.
    auto pending = std::move(pending_);
    pending_ = nullptr;
    pending->let_go();
    return S_OK;
  }

 private:
  std::shared_ptr<Pending> pending_;
};

// ---- settings -------------------------------------------------------------------------------

class Settings final : public Com<StubICoreWebView2Settings5> {
 public:
  // QueryInterface accepts exactly the IIDs in kChainICoreWebView2Settings5, plus IUnknown.
  Settings() : Com(kChainICoreWebView2Settings5) {}
  // Defaults as documented: everything on.
  std::map<std::string, bool> values{{"IsScriptEnabled", true},
                                     {"IsWebMessageEnabled", true},
                                     {"AreDefaultScriptDialogsEnabled", true},
                                     {"IsStatusBarEnabled", true},
                                     {"AreDevToolsEnabled", true},
                                     {"AreDefaultContextMenusEnabled", true},
                                     {"IsZoomControlEnabled", true},
                                     {"AreHostObjectsAllowed", true},
                                     {"IsBuiltInErrorPageEnabled", true},
                                     {"AreBrowserAcceleratorKeysEnabled", true},
                                     {"IsPasswordAutosaveEnabled", false},
                                     {"IsGeneralAutofillEnabled", true},
                                     {"IsPinchZoomEnabled", true}};
  // WebView::close sets this. From then on every setter fails with kClosed, while getters still
  // answer with the last values.
  bool closed = false;

  // operator[] would insert false for an unknown name. Every name the macro below passes is
  // already a key in values.
  HRESULT get(const char* name, BOOL* value) {
    if (!value) return E_POINTER;
    *value = values[name] ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT put(const char* name, BOOL value) {
    // The closed check comes first, so after close nothing changes and nothing more goes to the
    // relay.
    if (closed) return kClosed;
    values[name] = value != FALSE;
    // Every put is reported to the relay, including one that stores the value already held.
    send_line({{"op", "setting"}, {"name", name}, {"value", value != FALSE}});
    return S_OK;
  }

// Each use expands to a getter and a setter bound to the quoted Name. The map key therefore always
// spells the property's own name.
#define STANDIN_SETTING(Name)                                                              \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override { return get(#Name, value); } \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override { return put(#Name, value); }
  STANDIN_SETTING(IsScriptEnabled)
  STANDIN_SETTING(IsWebMessageEnabled)
  STANDIN_SETTING(AreDefaultScriptDialogsEnabled)
  STANDIN_SETTING(IsStatusBarEnabled)
  STANDIN_SETTING(AreDevToolsEnabled)
  STANDIN_SETTING(AreDefaultContextMenusEnabled)
  STANDIN_SETTING(IsZoomControlEnabled)
  STANDIN_SETTING(AreHostObjectsAllowed)
  STANDIN_SETTING(IsBuiltInErrorPageEnabled)
  STANDIN_SETTING(AreBrowserAcceleratorKeysEnabled)
  STANDIN_SETTING(IsPasswordAutosaveEnabled)
  STANDIN_SETTING(IsGeneralAutofillEnabled)
  STANDIN_SETTING(IsPinchZoomEnabled)
#undef STANDIN_SETTING
};

// ---- resource requests ----------------------------------------------------------------------

class ResourceRequest final : public Com<StubICoreWebView2WebResourceRequest> {
 public:
  ResourceRequest(std::wstring uri, std::wstring method)
      : Com(kChainICoreWebView2WebResourceRequest),
        uri_(std::move(uri)),
        method_(std::move(method)) {}
  // Each get hands out a fresh copy, which the caller frees with CoTaskMemFree; the stored text is
  // unchanged.
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    return hand_out(method_, method);
  }

 private:
  std::wstring uri_, method_;
};

class ResourceResponse final : public Com<StubICoreWebView2WebResourceResponse> {
 public:
  // Ref::add takes the runtime's own reference to the program's stream and leaves the caller's
  // reference with the caller. A null stream is allowed and reads as an empty body.
  ResourceResponse(IStream* content_in, int status_in, std::wstring reason_in,
                   std::wstring headers_in)
      : Com(kChainICoreWebView2WebResourceResponse),
        content(Ref<IStream>::add(content_in)),
        status(status_in),
        reason(std::move(reason_in)),
        headers(std::move(headers_in)) {}
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override {
    if (!value) return E_POINTER;
    *value = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override {
    // Setters do no checks: any status is stored, and later sent to the relay as given.
    status = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override {
    return hand_out(reason, value);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override {
    reason = text_of(value);
    return S_OK;
  }
  // With no content the caller gets null and S_OK; otherwise it gets a reference of its own.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override {
    if (!value) return E_POINTER;
    *value = content.get();
    if (*value) (*value)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override {
    // Replacing the content releases the previous stream through Ref's assignment.
    content = Ref<IStream>::add(value);
    return S_OK;
  }

  // These fields are public so the completion in WebView::on_line can read them to build the
  // respond line.
  Ref<IStream> content;
  int status;
  std::wstring reason, headers;
};

// The response's bytes, read from the stream's current position to its end (the reference
// does not say the runtime rewinds it; strictest reading: it does not).
std::string read_stream(IStream* stream) {
  std::string bytes;
  // A null stream gives an empty body, sent as an empty base64 string.
  if (!stream) return bytes;
  // The stream is read in 64 KiB pieces into a stack buffer, as many times as needed.
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    const HRESULT read = stream->Read(chunk, sizeof chunk, &got);
    // Bytes are appended before the result is checked, so a read that returns data together with a
    // failure or S_FALSE still keeps them. The loop stops at the first failure or at a zero-byte
    // read.
    bytes.append(chunk, got);
    if (FAILED(read) || got == 0) break;
  }
  return bytes;
}

// Standard base64 with padding: every 3 bytes become 4 digits. For example, the two bytes "Ma"
// leave one short group, which becomes "TWE=".
std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // The loop takes only whole triples, which leaves 0, 1 or 2 bytes for the tail below.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
  }
  // With one byte left, it yields two digits and "==".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    // With two bytes left, it yields three digits and one "=".
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
  }
  return out;
}

class ResourceRequestedArgs final : public Com<StubICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceRequestedArgs(Ref<ResourceRequest> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                        std::shared_ptr<Pending> pending)
      : Com(kChainICoreWebView2WebResourceRequestedEventArgs),
        request_(std::move(request)),
        context_(context),
        pending_(std::move(pending)) {}
  // The constructor always sets the request, so it is never null here; the caller gets its own
  // reference.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
    if (!out) return E_POINTER;
    request_->AddRef();
    *out = request_.get();
    return S_OK;
  }
  // The response stays null until the program sets one. That null is what makes the completion
  // answer the relay with "none".
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** out) override {
    if (!out) return E_POINTER;
    *out = response.get();
    if (*out) (*out)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
    // Only responses this runtime made can be read back (CreateWebResourceResponse).
    response = Ref<ResourceResponse>::add(static_cast<ResourceResponse*>(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) override {
    return put_value(out, context_);
  }
  // Each call makes a new Deferral that holds pending_. Its starting count of 1 is the caller's
  // reference.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (!out) return E_POINTER;
    *out = new Deferral(pending_);
    return S_OK;
  }
  // This is public so the completion lambda can read the response after the handlers and any
  // deferrals finish.
  Ref<ResourceResponse> response;

 private:
  Ref<ResourceRequest> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  std::shared_ptr<Pending> pending_;
};

// A type outside the table, including an empty or missing one, maps to
// COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER.
COREWEBVIEW2_WEB_RESOURCE_CONTEXT resource_context(const std::string& type) {
  static const std::map<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> contexts{
      {"document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
      {"image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"media", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA},
      {"font", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT},
      {"script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
      {"xhr", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST},
      {"fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
      {"manifest", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST},
  };
  const auto found = contexts.find(type);
  return found == contexts.end() ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER : found->second;
}

// "https://tuckbox.localhost/*" as the filter's wildcard: '*' matches any run of characters.
bool wildcard_match(const std::wstring& pattern, const std::wstring& text) {
  // p and t walk the pattern and the text. star is the last '*' seen, and mark is where in the
  // text that star's run currently ends, so the match can backtrack.
  size_t p = 0, t = 0, star = std::wstring::npos, mark = 0;
  while (t < text.size()) {
    // '?' matches any single character; other characters must match exactly, with case counted.
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      // The '*' first tries to match an empty run; the branch below lengthens it on a mismatch.
      star = p++;
      mark = t;
    } else if (star != std::wstring::npos) {
      // On a mismatch after a '*', the run is lengthened by one character and matching resumes
      // just after the star.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// ---- other event arguments ------------------------------------------------------------------

class NavigationStartingArgs final : public Com<StubICoreWebView2NavigationStartingEventArgs> {
 public:
  // Every value comes from the relay's line; the web view only keeps cancel for its answer.
  NavigationStartingArgs(std::wstring uri, bool user, bool redirect, UINT64 id)
      : Com(kChainICoreWebView2NavigationStartingEventArgs),
        uri_(std::move(uri)),
        user_(user),
        redirect_(redirect),
        id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return hand_out(uri_, out); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override {
    return put_value(out, user_);
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* out) override {
    return put_value(out, redirect_);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* out) override { return put_value(out, cancel); }
  // cancel is public; on_line reads it once the handlers have returned.
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancel = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override { return put_value(out, id_); }
  BOOL cancel = FALSE;

 private:
  std::wstring uri_;
  bool user_, redirect_;
  UINT64 id_;
};

class NewWindowArgs final : public Com<StubICoreWebView2NewWindowRequestedEventArgs> {
 public:
  // user comes from the relay, and on_line defaults it to true when the line omits it.
  NewWindowArgs(std::wstring uri, bool user, std::shared_ptr<Pending> pending)
      : Com(kChainICoreWebView2NewWindowRequestedEventArgs),
        uri_(std::move(uri)),
        user_(user),
        pending_(std::move(pending)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return hand_out(uri_, out); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override {
    return put_value(out, user_);
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* out) override { return put_value(out, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (!out) return E_POINTER;
    *out = new Deferral(pending_);
    return S_OK;
  }
  // handled is read by the completion when the last hold lets go, not when the handlers return.
  BOOL handled = FALSE;

 private:
  std::wstring uri_;
  bool user_;
  std::shared_ptr<Pending> pending_;
};

class WebMessageArgs final : public Com<StubICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // text is present only when the message's JSON is a string; other messages carry only their JSON
  // text.
  WebMessageArgs(std::wstring source, std::wstring json_text, std::optional<std::wstring> text)
      : Com(kChainICoreWebView2WebMessageReceivedEventArgs),
        source_(std::move(source)),
        json_(std::move(json_text)),
        text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return hand_out(source_, out); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override {
    return hand_out(json_, out);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override {
    // Documented: a message that is not a string fails with E_INVALIDARG.
    if (!text_) {
      if (out) *out = nullptr;
      return E_INVALIDARG;
    }
    return hand_out(*text_, out);
  }

 private:
  std::wstring source_, json_;
  std::optional<std::wstring> text_;
};

class ScriptDialogArgs final : public Com<StubICoreWebView2ScriptDialogOpeningEventArgs> {
 public:
  ScriptDialogArgs(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message,
                   std::wstring default_text, std::shared_ptr<Pending> pending)
      : Com(kChainICoreWebView2ScriptDialogOpeningEventArgs),
        uri_(std::move(uri)),
        kind_(kind),
        message_(std::move(message)),
        default_text_(std::move(default_text)),
        pending_(std::move(pending)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return hand_out(uri_, out); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* out) override {
    return put_value(out, kind_);
  }
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* out) override { return hand_out(message_, out); }
  // Accept only sets a flag; the completion sends it to the relay once the event finishes.
  HRESULT STDMETHODCALLTYPE Accept() override {
    accepted = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* out) override {
    return hand_out(default_text_, out);
  }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* out) override {
    return hand_out(result_text, out);
  }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR value) override {
    result_text = text_of(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (!out) return E_POINTER;
    *out = new Deferral(pending_);
    return S_OK;
  }
  bool accepted = false;
  // result_text starts empty and is sent with the answer whether or not Accept was called.
  std::wstring result_text;

 private:
  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring message_, default_text_;
  std::shared_ptr<Pending> pending_;
};

class ProcessFailedArgs final : public Com<StubICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
      : Com(kChainICoreWebView2ProcessFailedEventArgs), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* out) override {
    return put_value(out, kind_);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class ContextMenuTarget final : public Com<StubICoreWebView2ContextMenuTarget> {
 public:
  ContextMenuTarget(bool editable, bool selection, std::wstring page)
      : Com(kChainICoreWebView2ContextMenuTarget),
        editable_(editable),
        selection_(selection),
        page_(std::move(page)) {}
  // Only two kinds are reported: selected text when there is a selection, and page otherwise.
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* out) override {
    if (!out) return E_POINTER;
    *out = selection_ ? COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_SELECTED_TEXT
                      : COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_PAGE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* out) override { return put_value(out, editable_); }
  // Every menu is reported as belonging to the main frame.
  HRESULT STDMETHODCALLTYPE get_IsRequestedForMainFrame(BOOL* out) override {
    return put_value(out, TRUE);
  }
  HRESULT STDMETHODCALLTYPE get_PageUri(LPWSTR* out) override { return hand_out(page_, out); }
  HRESULT STDMETHODCALLTYPE get_HasSelection(BOOL* out) override {
    return put_value(out, selection_);
  }

 private:
  bool editable_, selection_;
  std::wstring page_;
};

class ContextMenuArgs final : public Com<StubICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  // location holds the relay's x and y unchanged, with 0 for either when it is missing.
  ContextMenuArgs(Ref<ContextMenuTarget> target, POINT location, std::shared_ptr<Pending> pending)
      : Com(kChainICoreWebView2ContextMenuRequestedEventArgs),
        target_(std::move(target)),
        location_(location),
        pending_(std::move(pending)) {}
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** out) override {
    if (!out) return E_POINTER;
    // The target is always set by the constructor; the caller gets its own reference.
    target_->AddRef();
    *out = target_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Location(POINT* out) override { return put_value(out, location_); }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* out) override { return put_value(out, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (!out) return E_POINTER;
    *out = new Deferral(pending_);
    return S_OK;
  }
  // get_MenuItems stays unimplemented: the stand-in has no menu of its own to edit.
  BOOL handled = FALSE;

 private:
  Ref<ContextMenuTarget> target_;
  POINT location_;
  std::shared_ptr<Pending> pending_;
};

// ---- the web view ---------------------------------------------------------------------------

class Environment;

// The one page. Events come from the relay as lines and are raised here, on the UI thread.
class WebView final : public Com<StubICoreWebView2_11> {
 public:
  // Settings starts with a count of 1, which the WebView owns and gives back in its destructor.
  WebView() : Com(kChainICoreWebView2_11), settings(new Settings) {}
  ~WebView() override { settings->Release(); }

  Settings* settings;
  bool closed = false;
  // Filter addresses are kept as copies and only ever added to; a request is raised when any one
  // of them matches.
  std::vector<std::wstring> filters;
  HandlerList<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
  HandlerList<ICoreWebView2WebMessageReceivedEventHandler> message_received;
  HandlerList<ICoreWebView2ScriptDialogOpeningEventHandler> script_dialog;
  HandlerList<ICoreWebView2NewWindowRequestedEventHandler> new_window;
  HandlerList<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  HandlerList<ICoreWebView2ProcessFailedEventHandler> process_failed;
  HandlerList<ICoreWebView2ContextMenuRequestedEventHandler> context_menu;
  // These maps hold completion handlers waiting for the relay's answer, each with a reference
  // taken. One next_id counter serves both maps, so an id is unique across them.
  std::map<int, ICoreWebView2ExecuteScriptCompletedHandler*> executing;
  std::map<int, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*> adding;
  int next_id = 0;

  // close can be called more than once; only the first call has any effect.
  void close() {
    if (closed) return;
    closed = true;
    settings->closed = true;
    // Clearing each list drops the runtime's reference to every event handler and reports what the
    // program still holds.
    resource_requested.clear();
    message_received.clear();
    script_dialog.clear();
    new_window.clear();
    navigation_starting.clear();
    process_failed.clear();
    context_menu.clear();
    // Pending completions are not called after Close (the reference is silent; strictest
    // reading: nothing of a closed control calls the program again).
    for (auto& [id, handler] : executing) record_release("completion handler", handler->Release());
    // Handlers waiting for a script answer are released without being invoked, and the maps are
    // emptied, so a late answer finds no id.
    for (auto& [id, handler] : adding) record_release("completion handler", handler->Release());
    executing.clear();
    adding.clear();
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
    if (!out) return E_POINTER;
    // After close, get_Settings fails with kClosed, even though Settings still answers through
    // references taken before.
    if (closed) return kClosed;
    settings->AddRef();
    *out = settings;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (closed) return kClosed;
    // The closed check runs before the null check, so a closed control reports kClosed even for a
    // null address.
    if (!uri) return E_INVALIDARG;
    send_line({{"op", "navigate"}, {"uri", utf8(uri)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    if (closed) return kClosed;
    send_line({{"op", "reload"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    if (closed) return kClosed;
    if (!uri) return E_INVALIDARG;
    // The filter's context is recorded; every request matching the address is raised (the
    // program asks for all contexts).
    filters.push_back(uri);
    // The context is sent to the relay as its numeric enum value.
    send_line({{"op", "filter"}, {"uri", utf8(uri)}, {"context", static_cast<int>(context)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    if (closed) return kClosed;
    if (!script) return E_INVALIDARG;
    // An id is used up even without a handler. When the relay answers that id, on_line finds
    // nothing and drops the answer.
    const int id = ++next_id;
    if (handler) {
      // The reference is held until the relay answers or close releases it.
      handler->AddRef();
      adding[id] = handler;
    }
    send_line({{"op", "addScript"}, {"id", id}, {"script", utf8(script)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    if (closed) return kClosed;
    if (!script) return E_INVALIDARG;
    const int id = ++next_id;
    if (handler) {
      handler->AddRef();
      executing[id] = handler;
    }
    send_line({{"op", "execute"}, {"id", id}, {"script", utf8(script)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json_text) override {
    if (closed) return kClosed;
    if (!json_text) return E_INVALIDARG;
    // The reference: the text must be valid JSON, else E_INVALIDARG.
    const auto parsed = json::parse(utf8(json_text), nullptr, false);
    if (parsed.is_discarded()) return E_INVALIDARG;
    // The program's text is forwarded as given, not re-serialised from the parsed value.
    send_line({{"op", "post"}, {"json", utf8(json_text)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    if (closed) return kClosed;
    if (!text) return E_INVALIDARG;
    // dump turns the text into a quoted, escaped JSON string literal, so hi is sent as "hi" with
    // quotes. The relay gets the same op as PostWebMessageAsJson and can tell the two apart only
    // by the value.
    send_line({{"op", "post"}, {"json", json(utf8(text)).dump()}});
    return S_OK;
  }

// After close, add fails with kClosed. remove returns S_OK for any token, even an unknown one,
// because close already let every handler go.
#define STANDIN_EVENT(Name, Handler, list)                                                         \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override { \
    if (closed) return kClosed;                                                                    \
    return list.add(handler, token);                                                               \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override {                 \
    if (closed) return S_OK; /* all were let go at Close */                                        \
    return list.remove(token);                                                                     \
  }
  STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler,
                resource_requested)
  STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, message_received)
  STANDIN_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler, script_dialog)
  STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window)
  STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                navigation_starting)
  STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed)
  STANDIN_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler, context_menu)
#undef STANDIN_EVENT

  // A line from the relay about the page.
  void on_line(const json& line);
};

void WebView::on_line(const json& line) {
  // A line with no "ev" gets an empty string, which matches no branch and is ignored.
  const std::string ev = line.value("ev", "");
  // Script answers are handled before the closed check. After close both maps are empty, so such
  // answers are dropped by the lookup.
  if (ev == "scriptAdded" || ev == "executed") {
    // The chosen map is viewed as a map of IUnknown pointers so that one lookup serves both kinds.
    // The pointer is cast back to its own handler type before Invoke.
    auto& waiting = ev == "scriptAdded" ? reinterpret_cast<std::map<int, IUnknown*>&>(adding)
                                        : reinterpret_cast<std::map<int, IUnknown*>&>(executing);
    const auto found = waiting.find(line.value("id", 0));
    // An unknown id, an id already answered, or a call made without a handler ends here.
    if (found == waiting.end()) return;
    IUnknown* handler = found->second;
    // The entry is erased before completion, so the same id cannot be completed twice.
    waiting.erase(found);
    // "ok" defaults to true, and a missing "value" becomes an empty string for the handler.
    const HRESULT result = line.value("ok", true) ? S_OK : E_FAIL;
    const std::wstring value = wide(line.value("value", ""));
    if (ev == "scriptAdded")
      complete(
          static_cast<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*>(handler),
          result, value.c_str());
    else
      complete(static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(handler), result,
               value.c_str());
    return;
  }
  // After close, page events raise nothing and send no answer to the relay.
  if (closed) return;
  // The id is echoed in every answer so the relay can pair it with its question; it is 0 when the
  // line lacks one.
  const int id = line.value("id", 0);
  if (ev == "request") {
    const std::wstring uri = wide(line.value("uri", ""));
    bool matched = false;
    // One matching filter is enough. With none matching, the relay is answered "none" at once and
    // no handler runs.
    for (const auto& filter : filters) matched = matched || wildcard_match(filter, uri);
    if (!matched) {
      send_line({{"op", "respond"}, {"id", id}, {"none", true}});
      return;
    }
    auto request =
        Ref<ResourceRequest>(new ResourceRequest(uri, wide(line.value("method", "GET"))));
    // args is allocated before the Pending so the finish lambda can see the arguments set
    // afterwards. finish empties it, which breaks the cycle from args to pending to finish and
    // back.
    auto args = std::make_shared<Ref<ResourceRequestedArgs>>();
    // finish runs when the last hold lets go: either inside let_go below, or later inside a
    // Deferral's Complete.
    auto pending = std::make_shared<Pending>([args, id] {
      const Ref<ResourceResponse>& response = (*args)->response;
      // When no response was set, the relay is answered "none", just as for an unmatched request.
      if (!response) {
        send_line({{"op", "respond"}, {"id", id}, {"none", true}});
      } else {
        send_line({{"op", "respond"},
                   {"id", id},
                   {"status", response->status},
                   {"reason", utf8(response->reason)},
                   {"headers", utf8(response->headers)},
                   {"body", base64(read_stream(response->content.get()))}});
      }
      *args = Ref<ResourceRequestedArgs>();
    });
    *args = Ref<ResourceRequestedArgs>(
        new ResourceRequestedArgs(request, resource_context(line.value("type", "")), pending));
    // Handlers get the web view and the arguments, and may take deferrals during the raise.
    resource_requested.raise(static_cast<ICoreWebView2*>(this), args->get());
    // This drops the raising hold; if no deferral was taken, the answer goes to the relay right
    // here.
    pending->let_go();
  } else if (ev == "navigationStarting") {
    // navigationId defaults to 0, and "user" and "redirect" default to false.
    Ref<NavigationStartingArgs> args(
        new NavigationStartingArgs(wide(line.value("uri", "")), line.value("user", false),
                                   line.value("redirect", false), line.value("navigationId", 0)));
    navigation_starting.raise(static_cast<ICoreWebView2*>(this), args.get());
    // Navigation has no deferral, so the answer goes as soon as the handlers return, with whatever
    // cancel they left.
    send_line({{"op", "navigationDecided"}, {"id", id}, {"cancel", args->cancel != FALSE}});
  } else if (ev == "message") {
    // The page's message: settings may turn web messages off (then nothing is raised).
    if (!settings->values["IsWebMessageEnabled"]) return;
    // A missing "json" becomes "null". Invalid text parses as discarded, which is not a string,
    // and WebMessageAsJson still hands out the raw text.
    const std::string text = line.value("json", "null");
    const auto parsed = json::parse(text, nullptr, false);
    std::optional<std::wstring> as_string;
    // For example, "\"hi\"" gives TryGetWebMessageAsString the value hi, while "{\"a\":1}" leaves
    // it empty, so that call returns E_INVALIDARG.
    if (parsed.is_string()) as_string = wide(parsed.get<std::string>());
    Ref<WebMessageArgs> args(
        new WebMessageArgs(wide(line.value("source", "")), wide(text), as_string));
    message_received.raise(static_cast<ICoreWebView2*>(this), args.get());
  } else if (ev == "dialog") {
    static const std::map<std::string, COREWEBVIEW2_SCRIPT_DIALOG_KIND> kinds{
        {"alert", COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT},
        {"confirm", COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM},
        {"prompt", COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT},
        {"beforeunload", COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD}};
    // "kind" defaults to alert. A kind outside the table is found as end() and takes the early
    // answer below.
    const auto kind = kinds.find(line.value("kind", "alert"));
    // Documented: the event is raised only when the default dialogs are off. With them on, the
    // engine's own dialog would show; the stand-in records that and dismisses it.
    if (settings->values["AreDefaultScriptDialogsEnabled"] || kind == kinds.end()) {
      // The relay is answered without raising anything: not accepted, handled as the default
      // dialog.
      send_line({{"op", "dialogAnswered"}, {"id", id}, {"accept", false}, {"default", true}});
      return;
    }
    auto args = std::make_shared<Ref<ScriptDialogArgs>>();
    auto pending = std::make_shared<Pending>([args, id] {
      send_line({{"op", "dialogAnswered"},
                 {"id", id},
                 {"accept", (*args)->accepted},
                 {"text", utf8((*args)->result_text)}});
      *args = Ref<ScriptDialogArgs>();
    });
    *args = Ref<ScriptDialogArgs>(new ScriptDialogArgs(wide(line.value("uri", "")), kind->second,
                                                       wide(line.value("message", "")),
                                                       wide(line.value("default", "")), pending));
    // Handlers may take a deferral; the answer waits for the raising hold and every deferral to
    // let go.
    script_dialog.raise(static_cast<ICoreWebView2*>(this), args->get());
    // This drops the raising hold; with no deferral taken, the answer goes now.
    pending->let_go();
  } else if (ev == "newWindow") {
    auto args = std::make_shared<Ref<NewWindowArgs>>();
    auto pending = std::make_shared<Pending>([args, id] {
      send_line({{"op", "newWindowDecided"}, {"id", id}, {"handled", (*args)->handled != FALSE}});
      *args = Ref<NewWindowArgs>();
    });
    *args = Ref<NewWindowArgs>(
        new NewWindowArgs(wide(line.value("uri", "")), line.value("user", true), pending));
    // The answer carries handled, read when the last hold lets go rather than when the handlers
    // return.
    new_window.raise(static_cast<ICoreWebView2*>(this), args->get());
    pending->let_go();
  } else if (ev == "contextMenu") {
    // Documented: with the default menus off no menu shows and the event is not raised.
    if (!settings->values["AreDefaultContextMenusEnabled"]) {
      // The relay is answered at once that no menu is shown, and no handler runs.
      send_line({{"op", "contextMenuDecided"}, {"id", id}, {"shown", false}});
      return;
    }
    auto args = std::make_shared<Ref<ContextMenuArgs>>();
    auto pending = std::make_shared<Pending>([args, id] {
      // A menu counts as shown unless some handler set handled.
      send_line({{"op", "contextMenuDecided"}, {"id", id}, {"shown", !(*args)->handled}});
      *args = Ref<ContextMenuArgs>();
    });
    // editable and selection default to false, and the page address to empty.
    Ref<ContextMenuTarget> target(new ContextMenuTarget(line.value("editable", false),
                                                        line.value("selection", false),
                                                        wide(line.value("uri", ""))));
    *args = Ref<ContextMenuArgs>(
        new ContextMenuArgs(target, POINT{line.value("x", 0), line.value("y", 0)}, pending));
    context_menu.raise(static_cast<ICoreWebView2*>(this), args->get());
    pending->let_go();
  } else if (ev == "rendererExited") {
    // A renderer exit is raised only; the control stays open and keeps working.
    Ref<ProcessFailedArgs> args(
        new ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED));
    process_failed.raise(static_cast<ICoreWebView2*>(this), args.get());
  } else if (ev == "browserExited" || ev == "relayClosed") {
    // Documented: the control moves to the closed state and must be created again.
    Ref<ProcessFailedArgs> args(
        new ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED));
    process_failed.raise(static_cast<ICoreWebView2*>(this), args.get());
    // The handlers run before close, because close clears the lists they are in.
    close();
  }
}

// ---- the controller -------------------------------------------------------------------------

LRESULT CALLBACK content_window(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The child window paints a white field with a centred label; every other message goes to the
  // default procedure.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextW(dc, L"WebView2 stand-in: the page renders in Chromium (DevTools port)", -1, &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

class Controller final : public Com<StubICoreWebView2Controller3> {
 public:
  Controller(HWND parent, WebView* webview)
      : Com(kChainICoreWebView2Controller3), parent_(parent), webview_(webview) {
    // As the real control: a child window in the host window (drop targets sit on it).
    WNDCLASSW window_class{};
    // The class is registered on each construction. A second registration of the same name fails
    // and the result is ignored, and CreateWindowExW then uses the class already registered.
    window_class.lpfnWndProc = content_window;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"TuckboxStandInWebView";
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)) /* IDC_ARROW */;
    RegisterClassW(&window_class);
    // The child starts with zero size and stays that way until put_Bounds moves it.
    child_ =
        CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        0, 0, 0, 0, parent, nullptr, window_class.hInstance, nullptr);
  }
  ~Controller() override {
    // Closing first ensures the web view's handlers are let go before the controller gives up its
    // reference to the web view.
    close_now();
    webview_->Release();
  }

  // Close and the destructor share this; only the first call acts.
  void close_now() {
    if (closed_) return;
    closed_ = true;
    // Closing the controller also closes the web view: its handlers are released and its setters
    // refuse.
    webview_->close();
    if (child_) DestroyWindow(child_);
    child_ = nullptr;
    // The relay is told exactly once, because of the closed_ guard.
    send_line({{"op", "closed"}});
  }

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
    if (!out) return E_POINTER;
    // If either the controller or the web view is closed, the result is kClosed.
    if (closed_ || webview_->closed) return kClosed;
    webview_->AddRef();
    *out = webview_;
    return S_OK;
  }
  // Getters ignore closed_ and answer with the last stored values.
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* out) override { return put_value(out, bounds_); }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    if (closed_) return kClosed;
    bounds_ = bounds;
    // For example, {10, 20, 810, 620} moves the child to 10,20 with a size of 800 by 600; the same
    // rectangle goes to the relay.
    MoveWindow(child_, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
    send_line({{"op", "bounds"},
               {"left", bounds.left},
               {"top", bounds.top},
               {"right", bounds.right},
               {"bottom", bounds.bottom}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* out) override { return put_value(out, visible_); }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    if (closed_) return kClosed;
    visible_ = value;
    // SW_SHOWNA shows the child without activating it; SW_HIDE hides it.
    ShowWindow(child_, value ? SW_SHOWNA : SW_HIDE);
    send_line({{"op", "visible"}, {"value", value != FALSE}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    if (closed_) return kClosed;
    // Focus goes to the child window, and the reason is forwarded as its numeric value.
    SetFocus(child_);
    send_line({{"op", "focus"}, {"reason", static_cast<int>(reason)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    if (closed_) return kClosed;
    send_line({{"op", "parentMoved"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* out) override { return put_value(out, parent_); }
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* out) override {
    if (!out) return E_POINTER;
    // As the real control by default: the scale of the monitor the host window is on.
    *out = GetDpiForWindow(parent_) / 96.0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    close_now();
    return S_OK;
  }

 private:
  HWND parent_;
  HWND child_ = nullptr;
  WebView* webview_;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  bool closed_ = false;
};

// ---- the environment ------------------------------------------------------------------------

class Environment;
// This raw pointer is where on_relay_line sends lines. The environment's destructor clears it if
// it still points there.
Environment* current_environment = nullptr;  // the one the relay's lines are for

class Environment final : public Com<StubICoreWebView2Environment> {
 public:
  Environment() : Com(kChainICoreWebView2Environment) {}
  ~Environment() override {
    if (current_environment == this) current_environment = nullptr;
    // This gives back the environment's own reference to the web view, taken when it was created.
    if (webview_) webview_->Release();
  }

  HandlerList<ICoreWebView2NewBrowserVersionAvailableEventHandler> new_version;
  std::vector<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*> waiting_controllers;

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // A null handler or a parent that is not a window fails at once, and the handler is never
    // called.
    if (!handler) return E_INVALIDARG;
    if (!IsWindow(parent)) return E_INVALIDARG;
    // The handler's reference is the one complete gives back. The AddRef on this keeps the
    // environment alive until the task runs, even if the program releases it first.
    handler->AddRef();
    AddRef();
    // The completion never runs inside this call; it runs later, from the UI thread's message
    // loop.
    post_task([this, parent, handler] {
      // One page per environment in this stand-in (the program makes one).
      if (webview_ || !alive_) {
        // A second controller gets E_UNEXPECTED and one after the browser exit gets kClosed;
        // either way the handler receives a null controller.
        complete(handler, alive_ ? E_UNEXPECTED : kClosed,
                 static_cast<ICoreWebView2Controller*>(nullptr));
      } else {
        // The new web view's first reference is the environment's; the AddRef is the controller's,
        // given back in the Controller destructor.
        webview_ = new WebView;
        webview_->AddRef();
        auto* controller = new Controller(parent, webview_);
        send_line({{"op", "controller"}});
        complete(handler, S_OK, static_cast<ICoreWebView2Controller*>(controller));
        // The controller's starting reference is released after completion. Unless the handler
        // took its own reference, the controller is destroyed here, which closes the web view.
        controller->Release();
      }
      // This balances the AddRef taken before the task was posted.
      Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** out) override {
    // There is no closed check here. Each call makes a new response whose starting count of 1
    // belongs to the caller.
    if (!out) return E_POINTER;
    *out = new ResourceResponse(content, status, text_of(reason), text_of(headers));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* out) override {
    return hand_out(L"stand-in (Chromium)", out);
  }
  HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                 EventRegistrationToken* token) override {
    return new_version.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) override {
    return new_version.remove(token);
  }

  void on_line(const json& line) {
    const std::string ev = line.value("ev", "");
    if (ev == "newBrowserVersion") {
      // The event arguments are passed as null.
      new_version.raise(static_cast<ICoreWebView2Environment*>(this),
                        static_cast<IUnknown*>(nullptr));
      return;
    }
    // Once alive_ is false, later controller requests fail with kClosed. The line still goes to
    // the web view, which raises ProcessFailed and closes.
    if (ev == "browserExited" || ev == "relayClosed") alive_ = false;
    if (webview_) webview_->on_line(line);
  }

 private:
  WebView* webview_ = nullptr;
  bool alive_ = true;
};

void on_relay_line(const json& line) {
  const std::string ev = line.value("ev", "");
  // "started" answers the start line that the exported function sent.
  if (ev == "started") {
    // Completes the environment that asked for the browser.
    auto* handler = reinterpret_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(
        static_cast<uintptr_t>(line.value("handler", static_cast<uint64_t>(0))));
    if (!handler) return;
    if (!line.value("ok", false)) {
      // On failure the handler gets E_FAIL and a null environment, and complete releases its
      // reference.
      complete(handler, E_FAIL, static_cast<ICoreWebView2Environment*>(nullptr));
      return;
    }
    if (current_environment) current_environment->Release();
    current_environment = new Environment;
    current_environment->AddRef();  // the stand-in's own, so lines reach it
    complete(handler, S_OK, static_cast<ICoreWebView2Environment*>(current_environment));
    current_environment->Release();
    return;
  }
  // Every other line goes to the current environment; lines that arrive before any "started" are
  // dropped.
  if (current_environment) current_environment->on_line(line);
}

}  // namespace
}  // namespace standin

// The loader's one entry the program calls. Without a relay it answers as the loader does on a
// machine without the runtime.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace standin;
  // A null handler fails before the relay is contacted.
  if (!handler) return E_POINTER;
  // With no relay, the handler is never called and the result is ERROR_FILE_NOT_FOUND as an
  // HRESULT.
  if (!open_link(on_relay_line)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  APTTYPE apartment = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier{};
  // The calling thread's apartment type is reported to the relay; the HRESULT of
  // CoGetApartmentType is not checked.
  CoGetApartmentType(&apartment, &qualifier);
  // The handler is held until the "started" line reaches on_relay_line, which completes and
  // releases it.
  handler->AddRef();
  // The handler goes as an integer so it survives JSON. Null folders are sent as empty, and
  // options are only reported as present or absent.
  send_line({{"op", "start"},
             {"handler", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handler))},
             {"browserFolder", browser_folder ? utf8(browser_folder) : ""},
             {"userDataFolder", user_data_folder ? utf8(user_data_folder) : ""},
             {"options", options != nullptr},
             {"apartment", static_cast<int>(apartment)}});
  // S_OK returns now, and the environment arrives later through the handler, from the message
  // loop.
  return S_OK;
}
