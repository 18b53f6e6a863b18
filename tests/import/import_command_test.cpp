// SPDX-License-Identifier: MIT
// chromabox-import as a user runs it: the built program on real files in a temporary folder, and
// the command in-process where a step of writing has to be broken on purpose.
#include "import/import_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "import/list_writer.h"
#include "tests/import/fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct Outcome {
    int exit = -1;
    std::string out, err;
};

// Runs the built program in `folder` with no input, its output caught outside the folder.
Outcome run(const TempDir& folder, const std::vector<std::string>& args) {
    TempDir caught;
    std::string command = "cd " + quoted(folder.path().string()) + " && " + quoted(CHROMABOX_IMPORT_BINARY);
    for (const auto& arg : args) command += " " + quoted(arg);
    command += " >" + quoted((caught.path() / "out").string()) + " 2>" + quoted((caught.path() / "err").string()) + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readFile(caught.path() / "out");
    outcome.err = readFile(caught.path() / "err");
    return outcome;
}

const std::string sixColours = "#102030\n#405060\n#708090\n#A0B0C0\n#D0E0F0\n#FFFFFF\n";
const std::string oneColour = "GIMP Palette\nName: Осень\n255 0 0 red\n";
const std::string listOfOne = "Name1 = Old\nHexString1 = 111111,222222,333333,444444,555555\n";

TEST(ImportCommand, WritesTheListToStandardOutput) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    const Outcome o = run(dir, {"six.hex"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "\xEF\xBB\xBFName1 = six (1 of 2)\nHexString1 = 102030,405060,708090,A0B0C0,D0E0F0\n\n"
              "Name2 = six (2 of 2)\nHexString2 = FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF\n");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"six.hex"}));
}

TEST(ImportCommand, WritesANewListAndNeverOverwritesOne) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    dir.write("one.gpl", oneColour);
    const Outcome made = run(dir, {"-o", "new list.ini", "one.gpl", "six.hex"});
    ASSERT_EQ(made.exit, 0) << made.err;
    EXPECT_NE(made.out.find("Wrote 3 palettes to new list.ini."), std::string::npos) << made.out;
    const std::string written = readFile(dir.path() / "new list.ini");
    const auto list = importing::readList(written);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, u"Осень");
    EXPECT_EQ(list[0].hexString, u"FF0000,FF0000,FF0000,FF0000,FF0000");
    EXPECT_EQ(list[2].name, u"six (2 of 2)");

    const Outcome refused = run(dir, {"-o", "new list.ini", "six.hex"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.err.find("new list.ini: it exists already"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(dir.path() / "new list.ini"), written);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"six.hex", "one.gpl", "new list.ini"}));
}

struct RefusalCase {
    const char* name;
    std::string file, bytes;
    std::string because;
};

TEST(ImportCommand, ABadFileWritesNothingAndSaysWhy) {
    const std::string ase = fixtures::aseFile(2, {fixtures::aseColour(u"a", "RGB ", {1, 0, 0})}).str();
    const RefusalCase cases[] = {
        {"UnknownFormat", "notes.txt", "shopping list\n", "notes.txt: it is not a palette file"},
        {"TruncatedAse", "cut.ase", ase, "cut.ase: it says 2 blocks, but ends after 1"},
        {"LyingAcoCount", "lying.aco", Bytes().u16be(1).u16be(9).u16be(0).u16be(0).str(), "lying.aco: its version 1 section says 9 colours"},
        {"LyingRiffCount", "lying.pal", Bytes().text("RIFF").u32le(16).text("PAL data").u32le(4).u16le(0x300).u16le(70).str(),
         "lying.pal: it says 70 colours"},
        {"Missing", "missing.gpl", "", "missing.gpl: it cannot be opened"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* mode : {"-o", "-a", ""}) {
            TempDir dir;
            dir.write("good.hex", sixColours);
            dir.write("list.ini", listOfOne);
            if (c.name != std::string("Missing")) dir.write(c.file, c.bytes);
            const auto before = namesIn(dir.path());
            std::vector<std::string> args;
            if (*mode) args = {mode, mode == std::string("-o") ? "new.ini" : "list.ini"};
            args.push_back("good.hex");
            args.push_back(c.file);
            const Outcome o = run(dir, args);
            EXPECT_EQ(o.exit, 1) << mode;
            EXPECT_NE(o.err.find("chromabox-import: " + c.because), std::string::npos) << o.err;
            EXPECT_EQ(o.out, "") << mode;
            EXPECT_EQ(namesIn(dir.path()), before) << mode;
            EXPECT_EQ(readFile(dir.path() / "list.ini"), listOfOne);
        }
    }
}

TEST(ImportCommand, AddsToAListKeepingThePreviousVersion) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    dir.write("one.gpl", oneColour);
    dir.write("Chromabox.ini", listOfOne);
    const Outcome first = run(dir, {"-a", "Chromabox.ini", "six.hex"});
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_NE(first.out.find("Added palettes 2 to 3 to Chromabox.ini; the previous version is kept as Chromabox.ini.bak."),
              std::string::npos) << first.out;
    EXPECT_EQ(readFile(dir.path() / "Chromabox.ini.bak"), listOfOne);
    const std::string afterFirst = readFile(dir.path() / "Chromabox.ini");

    const Outcome second = run(dir, {"-a", "Chromabox.ini", "one.gpl"});
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_NE(second.out.find("kept as Chromabox.ini.bak2."), std::string::npos) << second.out;
    EXPECT_EQ(readFile(dir.path() / "Chromabox.ini.bak2"), afterFirst);
    const auto list = importing::readList(readFile(dir.path() / "Chromabox.ini"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, u"Old");
    EXPECT_EQ(list[1].name, u"six (1 of 2)");
    EXPECT_EQ(list[3].name, u"Осень");
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"six.hex", "one.gpl", "Chromabox.ini", "Chromabox.ini.bak", "Chromabox.ini.bak2"}));
}

TEST(ImportCommand, AddsToALatin1ListWithCrLineEndsAndAGroupRewritingItAsUtf8) {
    TempDir dir;
    dir.write("one.gpl", oneColour);
    const std::string old = "Name1 = Caf\xE9\rHexString1 = 8C3B1F,D9822B,F2C14E,6B7F3A,3E2A1E\r\r[Archive]\rName2 = Not read\r";
    dir.write("Chromabox.ini", old);
    const Outcome o = run(dir, {"-a", "Chromabox.ini", "one.gpl"});
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_NE(o.out.find("The list was rewritten as UTF-8 to hold names beyond Latin-1."), std::string::npos) << o.out;
    EXPECT_EQ(readFile(dir.path() / "Chromabox.ini"),
              "\xEF\xBB\xBFName1 = Caf\xC3\xA9\rHexString1 = 8C3B1F,D9822B,F2C14E,6B7F3A,3E2A1E\r\r"
              "Name2 = \xD0\x9E\xD1\x81\xD0\xB5\xD0\xBD\xD1\x8C\rHexString2 = FF0000,FF0000,FF0000,FF0000,FF0000\r\r"
              "[Archive]\rName2 = Not read\r");
    EXPECT_EQ(readFile(dir.path() / "Chromabox.ini.bak"), old);
}

TEST(ImportCommand, AddingKeepsTheListsPermissionsAndALinkToIt) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    dir.write("real.ini", listOfOne);
    fs::permissions(dir.path() / "real.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.ini", dir.path() / "link.ini");
    const Outcome o = run(dir, {"-a", "link.ini", "six.hex"});
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));
    EXPECT_EQ(importing::readList(readFile(dir.path() / "real.ini")).size(), 3u);
    EXPECT_EQ(fs::status(dir.path() / "real.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ImportCommand, DryRunPrintsWhatWouldBeAddedAndChangesNothing) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    dir.write("list.ini", "Name1=Caf\xE9\nHexString1=1\n");
    const auto before = namesIn(dir.path());
    const Outcome o = run(dir, {"-n", "-a", "list.ini", "six.hex"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_TRUE(o.out.starts_with("Name2 = six (1 of 2)\nHexString2 = 102030,405060,708090,A0B0C0,D0E0F0\n")) << o.out;
    EXPECT_NE(o.out.find("Nothing changed: list.ini holds 1 palette and would get palettes 2 to 3."), std::string::npos) << o.out;
    EXPECT_EQ(readFile(dir.path() / "list.ini"), "Name1=Caf\xE9\nHexString1=1\n");
    EXPECT_EQ(namesIn(dir.path()), before);

    const Outcome newList = run(dir, {"-n", "-o", "new.ini", "six.hex"});
    EXPECT_EQ(newList.exit, 0) << newList.err;
    EXPECT_NE(newList.out.find("Nothing written: new.ini would hold 2 palettes."), std::string::npos) << newList.out;
    EXPECT_EQ(namesIn(dir.path()), before);
}

TEST(ImportCommand, AddingToAMissingListIsRefused) {
    TempDir dir;
    dir.write("six.hex", sixColours);
    const Outcome o = run(dir, {"-a", "none.ini", "six.hex"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("none.ini: there is no such list"), std::string::npos) << o.err;
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"six.hex"}));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string because;
};

TEST(ImportCommand, UsageMistakesExitWithTwo) {
    const UsageCase cases[] = {
        {"NoFile", {}, "no palette file given"},
        {"NoFileAfterOptions", {"-n", "-o", "x.ini"}, "no palette file given"},
        {"OutputWithoutList", {"six.hex", "-o"}, "option -o needs a list file"},
        {"BothOutputAndAppend", {"-o", "a.ini", "-a", "b.ini", "six.hex"}, "only one of -o and -a"},
        {"UnknownOption", {"--colour", "six.hex"}, "unknown option --colour"},
        {"EmptyAttachedList", {"--output=", "six.hex"}, "needs a list file"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("six.hex", sixColours);
        const Outcome o = run(dir, c.args);
        EXPECT_EQ(o.exit, 2);
        EXPECT_NE(o.err.find(c.because), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("--help"), std::string::npos);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"six.hex"}));
    }
}

TEST(ImportCommand, HelpAndVersion) {
    TempDir dir;
    const Outcome help = run(dir, {"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: chromabox-import [-o LIST | -a LIST] [-n] FILE...\n")) << help.out;
    EXPECT_NE(help.out.find("filled up by repeating its last colour"), std::string::npos);
    const Outcome version = run(dir, {"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, "chromabox-import 1.0\n");
}

// Passes every step to the system but breaks one, as a full disk or a concurrent writer would.
class BreakingFiles : public importing::ListFiles {
public:
    enum class Break { Nothing, Writing, ListAfterReplacing };
    explicit BreakingFiles(Break what) : what_(what) {}

    std::optional<fs::path> writeBeside(const fs::path& target, std::string_view bytes, std::string& error) override {
        if (what_ == Break::Writing) {
            error = "No space left on device";
            return std::nullopt;
        }
        return system_.writeBeside(target, bytes, error);
    }
    bool moveNew(const fs::path& from, const fs::path& to, std::string& error) override { return system_.moveNew(from, to, error); }
    bool replace(const fs::path& from, const fs::path& to, std::string& error) override {
        const bool replaced = system_.replace(from, to, error);
        if (replaced && what_ == Break::ListAfterReplacing) {
            what_ = Break::Nothing;  // the original goes back through here too
            std::ofstream(to, std::ios::binary | std::ios::app) << "\n[Broken]\n";
            std::ofstream(to, std::ios::binary | std::ios::trunc) << "Name1=Someone else's\n";
        }
        return replaced;
    }
    bool keepAs(const fs::path& file, const fs::path& keep, std::string& error) override { return system_.keepAs(file, keep, error); }
    void remove(const fs::path& file) override { system_.remove(file); }

private:
    Break what_;
    importing::ListFiles& system_ = importing::systemListFiles();
};

TEST(ImportCommand, PutsTheOriginalBackWhenTheListDoesNotReadBackAsMeant) {
    struct Case {
        const char* name;
        BreakingFiles::Break what;
        std::string because;
    };
    const Case cases[] = {
        {"WritingFails", BreakingFiles::Break::Writing, "No space left on device; nothing was changed"},
        {"ListChangedUnderneath", BreakingFiles::Break::ListAfterReplacing, "the previous version was put back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path list = dir.write("list.ini", listOfOne);
        const fs::path hex = dir.write("six.hex", sixColours);
        BreakingFiles files(c.what);
        std::ostringstream out, err;
        const std::vector<std::string> args = {"-a", list.string(), hex.string()};
        EXPECT_EQ(importing::runImport(args, out, err, files), 1);
        EXPECT_NE(err.str().find(c.because), std::string::npos) << err.str();
        EXPECT_EQ(readFile(list), listOfOne);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"list.ini", "six.hex"}));
    }
}

// The palettes that Debian's GIMP ships, read by a parser of this test's own.
struct GimpFile {
    std::string name;
    std::vector<std::string> codes;
};

GimpFile parseGimpPalette(const fs::path& file) {
    GimpFile parsed{file.stem().string(), {}};
    std::istringstream lines(readFile(file));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Name:", 0) == 0) {
            parsed.name = line.substr(line.find_first_not_of(' ', 5));
            continue;
        }
        int r, g, b;
        char code[8];
        if (line.rfind('#', 0) != 0 && std::sscanf(line.c_str(), "%d %d %d", &r, &g, &b) == 3) {
            std::snprintf(code, sizeof code, "%02X%02X%02X", r, g, b);
            parsed.codes.push_back(code);
        }
    }
    return parsed;
}

TEST(ImportCommand, ImportsEveryPaletteThatGimpShips) {
    const fs::path folder = "/usr/share/gimp/2.0/palettes";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "gimp-data is not installed (tools/install-deps.sh test installs it)";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".gpl") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    TempDir dir;
    std::vector<std::string> args = {"-o", "gimp.ini"};
    for (const auto& file : files) args.push_back(file.string());
    const Outcome o = run(dir, args);
    ASSERT_EQ(o.exit, 0) << o.err;
    const auto list = importing::readList(readFile(dir.path() / "gimp.ini"));
    std::size_t at = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const GimpFile gimp = parseGimpPalette(file);
        const std::size_t parts = (gimp.codes.size() + 4) / 5;
        for (std::size_t part = 0; part < parts; ++part, ++at) {
            ASSERT_LT(at, list.size());
            std::string expected;
            for (std::size_t i = 0; i < 5; ++i) {
                if (i > 0) expected += ',';
                expected += gimp.codes[std::min(part * 5 + i, gimp.codes.size() - 1)];
            }
            EXPECT_EQ(importing::encodeUtf8(list[at].hexString), expected) << "part " << part;
            const std::string name = importing::encodeUtf8(list[at].name);
            EXPECT_EQ(name.rfind(gimp.name, 0), 0u) << name;
        }
    }
    EXPECT_EQ(at, list.size());
}

// The colours of a LibreOffice colour table, by this test's own reading of its draw:color attributes.
std::vector<std::string> socCodes(const fs::path& file) {
    std::vector<std::string> codes;
    const std::string text = readFile(file);
    const std::string attribute = "draw:color=\"#";
    for (std::size_t at = text.find("<draw:color "); at != std::string::npos; at = text.find("<draw:color ", at + 1)) {
        const std::size_t code = text.find(attribute, at) + attribute.size();
        std::string hex = text.substr(code, 6);
        for (char& c : hex) c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        codes.push_back(hex);
    }
    return codes;
}

TEST(ImportCommand, ImportsEveryColourTableLibreOfficeShips) {
    const fs::path folder = "/usr/lib/libreoffice/share/palette";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "libreoffice-common is not installed (tools/install-deps.sh test installs it)";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".soc") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        TempDir dir;
        const Outcome o = run(dir, {"-o", "office.ini", file.string()});
        ASSERT_EQ(o.exit, 0) << o.err;
        const auto list = importing::readList(readFile(dir.path() / "office.ini"));
        const std::vector<std::string> codes = socCodes(file);
        ASSERT_FALSE(codes.empty());
        ASSERT_EQ(list.size(), (codes.size() + 4) / 5);
        for (std::size_t k = 0; k < list.size(); ++k) {
            std::string expected;
            for (std::size_t i = 0; i < 5; ++i) expected += (i ? "," : "") + codes[std::min(k * 5 + i, codes.size() - 1)];
            EXPECT_EQ(importing::encodeUtf8(list[k].hexString), expected) << "palette " << k + 1;
        }
    }
}

}  // namespace
