#pragma once
// A text convert module loaded from the laid-out program folder, for the tests.
#include <string>

#include "common/WinHandles.h"
#include "modules/text/TextConvertModule.h"
#include "testkit/TestKit.h"

namespace zrx::test {

struct LoadedModule {
    explicit LoadedModule(const std::wstring& fileName)
        : dll(::LoadLibraryW((DistDir() + L"TextConverter\\" + fileName).c_str()))
        , entry(dll ? reinterpret_cast<TextConvertModuleEntryProc>(
                          ::GetProcAddress(dll.get(), kTextConvertModuleExport))
                    : nullptr)
    {
    }

    INT_PTR Call(int type, const std::string& bytes, WCHAR* output = nullptr) const
    {
        return entry(nullptr, type, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<int>(bytes.size()), output);
    }

    // Type 20, taken out of its block (which is freed); nullopt-like flag for a null block.
    bool Decode(const std::string& bytes, std::wstring& text) const
    {
        UniqueHGlobal block(reinterpret_cast<HGLOBAL>(Call(kTextConvertDecode, bytes)));
        if (!block)
            return false;
        text = static_cast<const wchar_t*>(block.get());
        return true;
    }

    UniqueModule dll;
    TextConvertModuleEntryProc entry;
};

inline const wchar_t* const kModuleFiles[] = {L"CV_Shift-JIS_932.dll", L"CV_UTF8_65001.dll",
                                              L"CV_EUC-JP_20932.dll", L"CV_UNICODE_65534.dll",
                                              L"CV_JIS_50220.dll"};

} // namespace zrx::test
