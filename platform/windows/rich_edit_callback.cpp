/*
 * Supplies the object callback a rich-edit control consults for embedded objects, giving each one
 * a compound file held in memory. Insertions, deletions and incoming data are let through with
 * S_OK; in-place activation, container UI, menus and clipboard or drag overrides answer E_NOTIMPL.
 * The object counts its references and deletes itself at zero, so it must live on the heap.
 * initguid.h comes first so that DEFINE_GUID in later headers defines the interface IDs rather
 * than only declaring them.
 */
#include <initguid.h>

#include "platform/windows/rich_edit_callback.h"

#include <ole2.h>

namespace {

// Embedded objects get storage in memory; nothing else of the container is offered.
class RichEditCallback final : public IRichEditOleCallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IRichEditOleCallback)) {
      *object = static_cast<IRichEditOleCallback*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because the member is gone after delete this.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE* storage) override {
    if (!storage) return E_INVALIDARG;
    *storage = nullptr;
    ILockBytes* bytes = nullptr;
    HRESULT result = CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (FAILED(result)) return result;
    result = StgCreateDocfileOnILockBytes(bytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, storage);
    // On success the storage holds its own reference, so the memory lives on with it; on failure
    // this release frees it.
    bytes->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*,
                                              LPOLEINPLACEFRAMEINFO) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ShowContainerUI(WINBOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, WINBOOL, HGLOBAL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDragDropEffect(WINBOOL, DWORD, LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override { return E_NOTIMPL; }

 private:
  ULONG references_ = 1;
};

}  // namespace

IRichEditOleCallback* win::NewRichEditCallback() { return new RichEditCallback; }
