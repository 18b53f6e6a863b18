// SPDX-License-Identifier: MIT
// The file seam on Windows: what other programs holding the file allow, names outside ASCII, line
// ends and bytes that a text-mode reader would change, and the things that open like files but are
// not (devices, pipes, folders).
#include "palette/regular_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "palette/palette_list.h"
#include "tests/support/temp_dir.h"

namespace {

using palette::loadPaletteList;
using palette::PaletteList;
using palette::readWholeFile;
using palette::RegularFile;
using Bytes = std::vector<unsigned char>;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

const wchar_t* wide(const std::filesystem::path& path) { return path.c_str(); }

struct HandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle openHandle(const std::filesystem::path& file, DWORD access, DWORD share) {
    HANDLE h = ::CreateFileW(wide(file), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// Writes through CreateFileW itself, so that a name reaches the file system exactly as the UTF-16
// the test spelled, whatever std::filesystem would make of it.
std::filesystem::path writeFile(const std::filesystem::path& file, std::string_view bytes) {
    const UniqueHandle h(::CreateFileW(wide(file), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot create " << file.string();
    DWORD written = 0;
    if (!::WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        ADD_FAILURE() << "cannot write " << file.string();
    }
    return file;
}

// The program next to this test that holds a file open the way it is told, in a process of its
// own, until the test lets it go.
std::filesystem::path holderProgram() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return std::filesystem::path(self).parent_path() / L"hold_file.exe";
}

class OtherProcessHolding {
public:
    OtherProcessHolding(const std::filesystem::path& file, const wchar_t* access, const wchar_t* share) {
        static int serial = 0;
        const std::wstring tag = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        const std::wstring readyName = L"chromabox-test-ready-" + tag;
        const std::wstring releaseName = L"chromabox-test-release-" + tag;
        ready_.reset(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        release_.reset(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
        std::wstring commandLine = L"\"" + holderProgram().wstring() + L"\" \"" + file.wstring() + L"\" " + access +
                                   L" " + share + L" " + readyName + L" " + releaseName;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &started)) {
            ADD_FAILURE() << "cannot start hold_file.exe: error " << ::GetLastError();
            return;
        }
        ::CloseHandle(started.hThread);
        process_.reset(started.hProcess);
        const HANDLE either[] = {ready_.get(), process_.get()};
        if (::WaitForMultipleObjects(2, either, FALSE, 20000) != WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(process_.get(), &code);
            ADD_FAILURE() << "hold_file.exe did not take the file (exit code " << code << ")";
        }
    }
    ~OtherProcessHolding() {
        if (!process_) return;
        ::SetEvent(release_.get());
        if (::WaitForSingleObject(process_.get(), 20000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 1);
    }
    OtherProcessHolding(const OtherProcessHolding&) = delete;
    OtherProcessHolding& operator=(const OtherProcessHolding&) = delete;

private:
    UniqueHandle ready_, release_, process_;
};

const std::string_view exampleLf =
    "Name1 = Autumn\nHexString1 = 8C3B1F,D9822B,F2C14E,6B7F3A,3E2A1E\n\nName2 = Harbour\n"
    "HexString2 = #0B3C5D,#328CC1,#D9B310,#1D2731,#F4F4F4\n";
const std::string_view exampleCrLf =
    "Name1 = Autumn\r\nHexString1 = 8C3B1F,D9822B,F2C14E,6B7F3A,3E2A1E\r\n\r\nName2 = Harbour\r\n"
    "HexString2 = #0B3C5D,#328CC1,#D9B310,#1D2731,#F4F4F4\r\n";
const PaletteList examplePalettes{{u"Autumn", u"8C3B1F,D9822B,F2C14E,6B7F3A,3E2A1E"},
                                  {u"Harbour", u"#0B3C5D,#328CC1,#D9B310,#1D2731,#F4F4F4"}};

TEST(RegularFileWin32, ReadsBytesAsTheyAreWithNoTextModeTranslation) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"CrLfStaysCrLf", "a\r\nb\r\n"},
        {"LoneLfIsNotWidened", "a\nb\n"},
        {"CtrlZIsNotTheEnd", "Name1=A\r\n\x1AHexString1=1\r\n"},
        {"CtrlZAtTheEnd", "x\x1A"},
        {"NulBytes", std::string_view("a\0b", 3)},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = writeFile(dir.path() / std::to_wstring(++serial), c.bytes);
        EXPECT_EQ(readWholeFile(file, 100), Bytes(c.bytes.begin(), c.bytes.end()));
    }
}

TEST(RegularFileWin32, ListWrittenWithWindowsLineEndsLoadsAsWithLf) {
    TempDir dir;
    EXPECT_EQ(loadPaletteList(writeFile(dir.path() / L"lf.ini", exampleLf)), examplePalettes);
    EXPECT_EQ(loadPaletteList(writeFile(dir.path() / L"crlf.ini", exampleCrLf)), examplePalettes);
}

TEST(RegularFileWin32, NamesOutsideAsciiReachTheFileSystemAsUtf16) {
    TempDir dir;
    struct Case {
        const char* name;
        std::u16string folder;  // made inside the test's folder when not empty
        std::u16string file;
    };
    const Case cases[] = {
        {"Latin1", u"", u"Caf\u00E9 Farben.ini"},
        {"Cyrillic", u"", u"\u041F\u0430\u043B\u0438\u0442\u0440\u044B.ini"},
        {"Cjk", u"", u"\u8272\u677F.ini"},
        {"OutsideTheBmpAsASurrogatePair", u"", u"\U0001F3A8 palettes.ini"},
        {"InAFolderNamedOutsideAscii", u"\u00C9t\u00E9 \u65E5\u672C", u"Chromabox.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = dir.path();
        if (!c.folder.empty()) {
            folder /= std::filesystem::path(c.folder);
            ASSERT_TRUE(::CreateDirectoryW(wide(folder), nullptr));
        }
        const auto file = folder / std::filesystem::path(c.file);
        writeFile(file, exampleCrLf);
        EXPECT_EQ(loadPaletteList(file), examplePalettes);
        // Another name whose UTF-16 differs in one unit is another file.
        auto other = c.file;
        other.front() = static_cast<char16_t>(other.front() + 1);
        EXPECT_EQ(loadPaletteList(folder / std::filesystem::path(other)), std::nullopt);
    }
}

TEST(RegularFileWin32, RefusesFoldersDevicesAndPipesWithoutWaiting) {
    TempDir dir;
    const std::wstring pipeName = L"\\\\.\\pipe\\chromabox-test-" + std::to_wstring(::GetCurrentProcessId());
    // A pipe with a server waiting for a client: opening it would connect, and reading would wait
    // for a writer that never comes.
    const UniqueHandle pipe(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                               4096, 4096, 0, nullptr));
    ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
    };
    const Case cases[] = {
        {"FolderOfThatName",
         [&] {
             std::filesystem::create_directory(dir.path() / "Chromabox.ini");
             return dir.path() / "Chromabox.ini";
         }},
        {"FolderWithATrailingSeparator", [&] { return dir.path() / ""; }},
        {"NulDevice", [] { return std::filesystem::path(L"NUL"); }},
        {"NulDeviceInAFolder", [&] { return dir.path() / L"NUL"; }},
        {"ConsoleInput", [] { return std::filesystem::path(L"CONIN$"); }},
        {"NamedPipeWithAServer", [&] { return std::filesystem::path(pipeName); }},
        {"NamedPipeWithoutAServer", [] { return std::filesystem::path(L"\\\\.\\pipe\\chromabox-test-nobody"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWholeFile(c.make(), ~std::size_t{0}), std::nullopt);
        EXPECT_EQ(loadPaletteList(c.make()), std::nullopt);
    }
}

TEST(RegularFileWin32, OpensUnlessAnotherHolderRefusesToShareReading) {
    TempDir dir;
    struct Case {
        const char* name;
        const wchar_t* access;  // what the other program opened the file for: r(ead), w(rite), d(elete)
        const wchar_t* share;   // what it lets others do at the same time; "-" for nothing
        bool inThisProcess;     // a second handle in the same process, which gets the same answer
        bool opens;
    };
    const Case cases[] = {
        {"ReaderSharingNothing", L"r", L"-", false, false},
        {"ReaderSharingNothingInThisProcess", L"r", L"-", true, false},
        {"WriterSharingNothing", L"w", L"-", false, false},
        {"WriterSharingOnlyWriting", L"w", L"w", false, false},
        {"ReaderSharingReading", L"r", L"r", false, true},
        // An editor that keeps the list open while someone looks at it: refused if this open did
        // not share writing.
        {"WriterSharingReading", L"w", L"r", false, true},
        {"WriterSharingReadingInThisProcess", L"w", L"r", true, true},
        // A program that may delete or rename the file while it is held: refused if this open did
        // not share deleting.
        {"DeleterSharingEverything", L"rd", L"rwd", false, true},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = writeFile(dir.path() / (L"held " + std::to_wstring(++serial) + L".ini"), exampleCrLf);
        const auto flags = [](std::wstring_view letters, DWORD r, DWORD w, DWORD d) {
            return (letters.find(L'r') != letters.npos ? r : 0) | (letters.find(L'w') != letters.npos ? w : 0) |
                   (letters.find(L'd') != letters.npos ? d : 0);
        };
        std::optional<OtherProcessHolding> other;
        UniqueHandle same;
        if (c.inThisProcess) {
            same = openHandle(file, flags(c.access, GENERIC_READ, GENERIC_WRITE, DELETE),
                              flags(c.share, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE));
            ASSERT_TRUE(same);
        } else {
            other.emplace(file, c.access, c.share);
        }
        const auto opened = RegularFile::open(file);
        const DWORD error = ::GetLastError();
        EXPECT_EQ(opened.has_value(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        EXPECT_EQ(loadPaletteList(file), c.opens ? std::optional(examplePalettes) : std::nullopt);
    }
}

TEST(RegularFileWin32, OthersMayWriteRenameAndDeleteTheFileWhileItIsRead) {
    TempDir dir;
    const auto file = writeFile(dir.path() / L"Chromabox.ini", exampleCrLf);
    const auto opened = RegularFile::open(file);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(openHandle(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    const auto renamed = dir.path() / L"renamed.ini";
    EXPECT_TRUE(::MoveFileExW(wide(file), wide(renamed), 0)) << ::GetLastError();
    EXPECT_TRUE(::DeleteFileW(wide(renamed))) << ::GetLastError();
}

TEST(RegularFileWin32, NeverWritesTheFile) {
    TempDir dir;
    const auto file = writeFile(dir.path() / L"Chromabox.ini", exampleCrLf);
    // Held for reading by a program that lets others read but not write: any attempt to open the
    // list for writing would fail here instead of loading it.
    OtherProcessHolding reader(file, L"r", L"r");
    EXPECT_EQ(loadPaletteList(file), examplePalettes);
    EXPECT_EQ(readWholeFile(file, 1000), Bytes(exampleCrLf.begin(), exampleCrLf.end()));
}

}  // namespace
