#pragma once
// Links for tests. Windows makes them with CreateSymbolicLinkW (given the privilege); Wine 8
// answers success and makes nothing, but shows a Unix symbolic link to a folder as a folder link,
// and a Wine program can start Unix programs, so `ln -s` makes one there.
#include <map>
#include <string>
#include <vector>

namespace zrx::test {

class Links {
public:
    Links() = default;
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;
    ~Links();  // removes the links it made through Unix
    // Answers whether `link` now is a link to `target` (a folder or a file).
    bool Make(const std::wstring& link, const std::wstring& target, bool folder);

private:
    std::vector<std::string> m_unixLinks;
    std::map<std::string, std::wstring> m_windowsOf;
};

} // namespace zrx::test
