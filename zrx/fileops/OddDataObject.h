#pragma once
// The data object of a drag out of the program (the system's own one is missing on some
// platforms): room for a fixed number of formats, each with its medium, handed out as
// duplicates. And the enumerator of its formats.
#include <windows.h>
#include <objidl.h>

#include <vector>

namespace zrx {

// A copy of a medium that the copy's owner releases with ReleaseStgMedium: global memory, file,
// bitmap, metafile and enhanced metafile media; false for anything else or out of memory.
bool DuplicateMedium(const STGMEDIUM& source, CLIPFORMAT format, STGMEDIUM& copy);

class OddDataObject : public IDataObject {
public:
    // Starts with one reference, for the creator.
    explicit OddDataObject(size_t capacity = 2);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

private:
    struct Stored {
        FORMATETC format;
        STGMEDIUM medium;
    };
    ~OddDataObject();
    // The stored entry a request asks for, or the refusal.
    HRESULT Find(const FORMATETC* format, const Stored** found) const;

    LONG m_references = 1;
    size_t m_capacity;
    std::vector<Stored> m_stored;
};

class OddEnumFORMATETC : public IEnumFORMATETC {
public:
    explicit OddEnumFORMATETC(std::vector<FORMATETC> formats, size_t position = 0);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override;

private:
    ~OddEnumFORMATETC() = default;

    LONG m_references = 1;
    std::vector<FORMATETC> m_formats;
    size_t m_position;
};

} // namespace zrx
