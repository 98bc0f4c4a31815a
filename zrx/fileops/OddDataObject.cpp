/*
 * A COM data object that keeps a limited number of formats with their media, and the enumerator
 * that lists those formats. SetData fills the store, either taking over the caller's medium or
 * duplicating it. GetData and QueryGetData share one lookup, and GetData hands out a fresh
 * duplicate, so the stored handle stays with the object until its destructor releases it. The
 * enumerator works on its own copy of the format list and so does not depend on the object's
 * lifetime. Both classes delete themselves when their reference count reaches zero.
 */
#include "zrx/fileops/OddDataObject.h"

#include <cstring>
#include <new>

namespace zrx {
namespace {

// Copies the bytes of a global memory block into a new movable block that the caller owns; null
// when the source cannot be locked or memory runs out.
HGLOBAL CopyGlobal(HGLOBAL source)
{
    SIZE_T size = ::GlobalSize(source);
    const void* from = ::GlobalLock(source);
    if (!from)
        return nullptr;
    // At least one byte is asked for, because a movable block of size 0 is created discarded and
    // cannot be locked.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    void* to = copy ? ::GlobalLock(copy) : nullptr;
    if (to) {
        std::memcpy(to, from, size);
        ::GlobalUnlock(copy);
    } else if (copy) {
        ::GlobalFree(copy);
        copy = nullptr;
    }
    ::GlobalUnlock(source);
    return copy;
}

// The block holds a METAFILEPICT whose hMF is itself a handle. A copy of the bytes alone would
// share the metafile with the source, and releasing both would delete it twice, so the metafile is
// duplicated as well.
HGLOBAL CopyMetafilePicture(HGLOBAL source)
{
    HGLOBAL copy = CopyGlobal(source);
    auto* picture = copy ? static_cast<METAFILEPICT*>(::GlobalLock(copy)) : nullptr;
    if (!picture) {
        if (copy)
            ::GlobalFree(copy);
        return nullptr;
    }
    picture->hMF = ::CopyMetaFileW(picture->hMF, nullptr);
    bool ok = picture->hMF != nullptr;
    ::GlobalUnlock(copy);
    // hMF is null here, so only the block needs freeing; the source's metafile is untouched.
    if (!ok) {
        ::GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

// The tymed alone decides how the handle is copied. On false the copy owns nothing, though its
// tymed may still be set, so callers must go by the result.
bool DuplicateMedium(const STGMEDIUM& source, CLIPFORMAT, STGMEDIUM& copy)
{
    // Clearing the whole structure leaves pUnkForRelease null, so ReleaseStgMedium later frees the
    // duplicated handle itself instead of calling the source's owner.
    copy = STGMEDIUM{};
    copy.tymed = source.tymed;
    switch (source.tymed) {
    case TYMED_HGLOBAL:
        copy.hGlobal = source.hGlobal ? CopyGlobal(source.hGlobal) : nullptr;
        return copy.hGlobal != nullptr;
    case TYMED_FILE:
        // A copy of a file medium names the same file, and releasing it deletes that file: such
        // media are refused rather than shared.
        return false;
    case TYMED_GDI:
        copy.hBitmap = source.hBitmap ? static_cast<HBITMAP>(::CopyImage(source.hBitmap, IMAGE_BITMAP, 0, 0, 0)) : nullptr;
        return copy.hBitmap != nullptr;
    case TYMED_MFPICT:
        copy.hMetaFilePict = source.hMetaFilePict ? CopyMetafilePicture(source.hMetaFilePict) : nullptr;
        return copy.hMetaFilePict != nullptr;
    case TYMED_ENHMF:
        copy.hEnhMetaFile = source.hEnhMetaFile ? ::CopyEnhMetaFileW(source.hEnhMetaFile, nullptr) : nullptr;
        return copy.hEnhMetaFile != nullptr;
    default:
        copy.tymed = TYMED_NULL;
        return false;
    }
}

// ---- data object ---------------------------------------------------------------------------

OddDataObject::OddDataObject(size_t capacity) : m_capacity(capacity) { m_stored.reserve(capacity); }

OddDataObject::~OddDataObject()
{
    // This also honours a pUnkForRelease that came with a medium taken over in SetData.
    for (Stored& stored : m_stored)
        ::ReleaseStgMedium(&stored.medium);
}

HRESULT OddDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OddDataObject::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

ULONG OddDataObject::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    LONG count = ::InterlockedDecrement(&m_references);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

// The clipboard format must be equal and the tymed masks need only share a bit; lindex and ptd are
// not compared. If a format was stored twice, the earliest match wins. The result points into
// m_stored, so it is good only while the object lives.
HRESULT OddDataObject::Find(const FORMATETC* format, const Stored** found) const
{
    if (!format)
        return E_INVALIDARG;
    if (!(format->dwAspect & DVASPECT_CONTENT))
        return DV_E_DVASPECT;
    for (const Stored& stored : m_stored)
        if (stored.format.cfFormat == format->cfFormat && (stored.format.tymed & format->tymed)) {
            *found = &stored;
            return S_OK;
        }
    return DV_E_FORMATETC;
}

HRESULT OddDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_INVALIDARG;
    const Stored* stored = nullptr;
    if (HRESULT result = Find(format, &stored); result != S_OK)
        return result;
    // Any failed duplication is reported as out of memory, including a file medium, which
    // DuplicateMedium refuses.
    if (!DuplicateMedium(stored->medium, stored->format.cfFormat, *medium))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT OddDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT OddDataObject::QueryGetData(FORMATETC* format)
{
    const Stored* stored = nullptr;
    return Find(format, &stored);
}

HRESULT OddDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT OddDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    if (!format || !medium)
        return E_INVALIDARG;
    // The constructor reserved this capacity, so push_back below never reallocates and cannot fail
    // after a medium has been taken over. A refusal leaves the medium with the caller, even when
    // `release` is set.
    if (m_stored.size() >= m_capacity)
        return E_OUTOFMEMORY;
    Stored stored{*format, {}};
    // The caller's target device is not kept: its pointer would outlive the call.
    stored.format.ptd = nullptr;
    // With `release` set, ownership passes to this object and the handle is stored as it is;
    // otherwise the caller keeps its medium and a duplicate is stored.
    if (release) {
        stored.medium = *medium;
    } else if (!DuplicateMedium(*medium, format->cfFormat, stored.medium)) {
        return E_OUTOFMEMORY;
    }
    m_stored.push_back(stored);
    return S_OK;
}

HRESULT OddDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_INVALIDARG;
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    // A snapshot: formats set later do not appear in an enumerator already handed out. Plain
    // structure copies are enough because SetData cleared each ptd.
    std::vector<FORMATETC> formats;
    for (const Stored& stored : m_stored)
        formats.push_back(stored.format);
    *enumerator = new (std::nothrow) OddEnumFORMATETC(std::move(formats));
    return *enumerator ? S_OK : E_OUTOFMEMORY;
}

HRESULT OddDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT OddDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT OddDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// ---- format enumerator ---------------------------------------------------------------------

OddEnumFORMATETC::OddEnumFORMATETC(std::vector<FORMATETC> formats, size_t position)
    : m_formats(std::move(formats)), m_position(position)
{
}

HRESULT OddEnumFORMATETC::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
        *object = static_cast<IEnumFORMATETC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OddEnumFORMATETC::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

ULONG OddEnumFORMATETC::Release()
{
    LONG count = ::InterlockedDecrement(&m_references);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT OddEnumFORMATETC::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    // Without `fetched` the caller could not learn how many of several entries were filled in, so
    // nothing is copied and the position stays.
    if (count > 1 && !fetched)
        return S_FALSE;
    if (!formats)
        return E_POINTER;
    ULONG copied = 0;
    while (copied < count && m_position < m_formats.size())
        formats[copied++] = m_formats[m_position++];
    if (fetched)
        *fetched = copied;
    // S_FALSE tells of a short read: with 3 formats and position 2, asking for 2 copies one and
    // sets `fetched` to 1.
    return copied == count ? S_OK : S_FALSE;
}

HRESULT OddEnumFORMATETC::Skip(ULONG count)
{
    // Compared with what is left rather than by adding, so a huge count cannot overflow.
    // m_position never exceeds the size, so the subtraction cannot wrap. Skipping too far stops at
    // the end: 5 from position 1 of 3 leaves it at 3.
    if (count > m_formats.size() - m_position) {
        m_position = m_formats.size();
        return S_FALSE;
    }
    m_position += count;
    return S_OK;
}

HRESULT OddEnumFORMATETC::Reset()
{
    m_position = 0;
    return S_OK;
}

// The clone has its own list and starts at the current position, not at the beginning; afterwards
// the two move independently.
HRESULT OddEnumFORMATETC::Clone(IEnumFORMATETC** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = new (std::nothrow) OddEnumFORMATETC(m_formats, m_position);
    return *copy ? S_OK : E_OUTOFMEMORY;
}

} // namespace zrx
