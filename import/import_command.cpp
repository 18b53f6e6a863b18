// SPDX-License-Identifier: MIT
#include "import/import_command.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "import/list_writer.h"
#include "import/palette_file.h"
#include "palette/regular_file.h"

#ifndef CHROMABOX_VERSION
#define CHROMABOX_VERSION "unknown"
#endif

namespace importing {
namespace {

constexpr std::string_view programName = "chromabox-import";

constexpr std::string_view helpText =
    "Usage: chromabox-import [-o LIST | -a LIST] [-n] FILE...\n"
    "Turns the palette files of other programs into palettes of a Chromabox list.\n"
    "\n"
    "  -o, --output LIST   write a new list file LIST; an existing LIST is never overwritten\n"
    "  -a, --append LIST   add the palettes after the last palette of the list LIST; the\n"
    "                      previous version is kept beside it as LIST.bak (LIST.bak2, ... when\n"
    "                      that name is taken)\n"
    "  -n, --dry-run       change nothing: print the lines that would be written or added\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "Without -o or -a the list is written to standard output.\n"
    "\n"
    "Files are recognised by their content: GIMP palettes (.gpl), Adobe Swatch Exchange (.ase),\n"
    "Photoshop swatches (.aco), JASC-PAL and RIFF palettes (.pal), Paint.NET palettes (.txt),\n"
    "hexadecimal codes one a line (.hex), CSS, and LibreOffice colour tables (.soc).\n"
    "\n"
    "A palette keeps its order and its name: the file's palette name, the swatch group, or else\n"
    "the file's name. A palette of more than five colours becomes palettes of five, named\n"
    "\"Name (1 of 3)\" and so on; a palette, or its last part, of fewer than five colours is\n"
    "filled up by repeating its last colour. Colours that are not RGB are converted to sRGB.\n"
    "\n"
    "Exit status: 0 when done; 1 when a file cannot be read or the list cannot be written, and\n"
    "then nothing is written; 2 for a mistake in the command line.\n";

enum class Mode { StandardOutput, NewList, Append };

struct Options {
    Mode mode = Mode::StandardOutput;
    std::string list;
    bool dryRun = false;
    std::vector<std::string> files;
};

struct Parsed {
    std::optional<Options> options;
    std::string usageError;  // empty with options, or for --help and --version
    bool help = false, version = false;
};

Parsed parseArguments(std::span<const std::string> args) {
    Parsed parsed;
    Options options;
    bool listGiven = false, filesOnly = false;
    const auto setList = [&](Mode mode, const std::string& list, std::string_view option) {
        if (listGiven) {
            parsed.usageError = "only one of -o and -a, once";
        } else if (list.empty()) {
            parsed.usageError = "option " + std::string(option) + " needs a list file";
        }
        options.mode = mode;
        options.list = list;
        listGiven = true;
    };
    for (std::size_t i = 0; i < args.size() && parsed.usageError.empty(); ++i) {
        const std::string& arg = args[i];
        if (filesOnly || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            return parsed;
        } else if (arg == "-V" || arg == "--version") {
            parsed.version = true;
            return parsed;
        } else if (arg == "-n" || arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "-o" || arg == "-a" || arg == "--output" || arg == "--append") {
            const Mode mode = arg == "-o" || arg == "--output" ? Mode::NewList : Mode::Append;
            if (i + 1 == args.size()) {
                parsed.usageError = "option " + arg + " needs a list file";
            } else {
                setList(mode, args[++i], arg);
            }
        } else if (arg.starts_with("-o") || arg.starts_with("-a")) {
            setList(arg[1] == 'o' ? Mode::NewList : Mode::Append, arg.substr(2), arg.substr(0, 2));
        } else if (arg.starts_with("--output=") || arg.starts_with("--append=")) {
            setList(arg[2] == 'o' ? Mode::NewList : Mode::Append, arg.substr(9), arg.substr(0, 8));
        } else {
            parsed.usageError = "unknown option " + arg;
        }
    }
    if (parsed.usageError.empty() && options.files.empty()) parsed.usageError = "no palette file given";
    if (parsed.usageError.empty()) parsed.options = std::move(options);
    return parsed;
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string range(std::uint64_t first, std::size_t count) {
    if (count == 1) return "palette " + std::to_string(first);
    return "palettes " + std::to_string(first) + " to " + std::to_string(first + count - 1);
}

bool nameTaken(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The first free name of LIST.bak, LIST.bak2, LIST.bak3, ...
std::filesystem::path keptName(const std::filesystem::path& list) {
    for (unsigned n = 1;; ++n) {
        std::filesystem::path name = list;
        name += n == 1 ? ".bak" : ".bak" + std::to_string(n);
        if (!nameTaken(name)) return name;
    }
}

bool readsBackAs(const std::filesystem::path& file, const palette::PaletteList& expected) {
    const auto read = palette::loadPaletteList(file);
    return read && *read == expected;
}

class Command {
public:
    Command(const Options& options, std::ostream& out, std::ostream& err, ListFiles& files)
        : options_(options), out_(out), err_(err), files_(files) {}

    int run() {
        std::vector<ListPalette> palettes;
        bool allRead = true;
        for (const std::string& name : options_.files) {
            const std::filesystem::path file = argumentPath(name);
            const PaletteFileResult result = readPaletteFile(file);
            if (!result.read.ok()) {
                fail(name, result.read.error);
                allRead = false;
                continue;
            }
            Conversion conversion = toListPalettes(result.read.palettes, pathText(file.stem()));
            if (!conversion.error.empty()) {
                fail(name, conversion.error);
                allRead = false;
                continue;
            }
            std::size_t colours = 0;
            for (const auto& p : result.read.palettes) colours += p.colours.size();
            reports_.push_back(name + ": " + std::string(formatName(*result.format)) + ", " +
                               plural(colours, "colour", "colours") + " in " +
                               plural(result.read.palettes.size(), "palette", "palettes") + ": ");
            counts_.push_back(conversion.palettes.size());
            palettes.insert(palettes.end(), conversion.palettes.begin(), conversion.palettes.end());
        }
        if (!allRead) return ExitFailed;
        switch (options_.mode) {
            case Mode::StandardOutput: return toStandardOutput(palettes);
            case Mode::NewList: return toNewList(palettes);
            case Mode::Append: return toExistingList(palettes);
        }
        return ExitFailed;
    }

private:
    void fail(std::string_view file, std::string_view why) {
        err_ << programName << ": " << file << ": " << why << "\n";
    }

    // What each file became, numbered from `first`.
    void reportFiles(std::uint64_t first) {
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            out_ << reports_[i] << (options_.dryRun ? "would become " : "") << range(first, counts_[i]) << "\n";
            first += counts_[i];
        }
    }

    bool written() {
        out_.flush();
        if (!out_) {
            err_ << programName << ": standard output cannot be written\n";
            return false;
        }
        return true;
    }

    int toStandardOutput(const std::vector<ListPalette>& palettes) {
        if (options_.dryRun) {
            out_ << encodeUtf8(paletteLines(palettes, 1, u"\n"));
        } else {
            out_ << newListBytes(palettes);
        }
        return written() ? ExitDone : ExitFailed;
    }

    int toNewList(const std::vector<ListPalette>& palettes) {
        const std::filesystem::path list = argumentPath(options_.list);
        if (nameTaken(list)) {
            fail(options_.list, "it exists already, and a list is never overwritten (-a adds to it)");
            return ExitFailed;
        }
        if (options_.dryRun) {
            out_ << encodeUtf8(paletteLines(palettes, 1, u"\n"));
            reportFiles(1);
            out_ << "Nothing written: " << options_.list << " would hold " << plural(palettes.size(), "palette", "palettes") << ".\n";
            return written() ? ExitDone : ExitFailed;
        }
        std::string error;
        const auto temporary = files_.writeBeside(list, newListBytes(palettes), error);
        if (!temporary) {
            fail(options_.list, error);
            return ExitFailed;
        }
        palette::PaletteList expected;
        for (const ListPalette& p : palettes) expected.push_back({p.name, p.hexString});
        if (!readsBackAs(*temporary, expected)) {
            files_.remove(*temporary);
            fail(options_.list, "the list written did not read back as meant; nothing was written");
            return ExitFailed;
        }
        if (!files_.moveNew(*temporary, list, error)) {
            files_.remove(*temporary);
            fail(options_.list, "it cannot be made: " + error);
            return ExitFailed;
        }
        reportFiles(1);
        out_ << "Wrote " << plural(palettes.size(), "palette", "palettes") << " to " << options_.list << ".\n";
        return written() ? ExitDone : ExitFailed;
    }

    int toExistingList(const std::vector<ListPalette>& palettes) {
        std::filesystem::path list = argumentPath(options_.list);
        std::error_code ignored;
        // A list reached through a symbolic link is changed where it lies, and the link stays.
        if (std::filesystem::is_symlink(list, ignored)) {
            const auto target = std::filesystem::canonical(list, ignored);
            if (!ignored) list = target;
        }
        const auto bytes = palette::readWholeFile(list, std::size_t{1} << 30);
        if (!bytes) {
            fail(options_.list, nameTaken(list) ? "it cannot be read, or it is not a regular file" : "there is no such list");
            return ExitFailed;
        }
        const std::string_view old(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        const AppendPlan plan = planAppend(old, palettes);
        if (!plan.error.empty()) {
            fail(options_.list, plan.error + "; nothing was changed");
            return ExitFailed;
        }
        if (options_.dryRun) {
            out_ << encodeUtf8(plan.addedText);
            reportFiles(plan.firstNumber);
            out_ << "Nothing changed: " << options_.list << " holds " << plural(plan.before.size(), "palette", "palettes")
                 << " and would get " << range(plan.firstNumber, palettes.size()) << ".\n";
            if (plan.reencoded) out_ << "It would be rewritten as UTF-8 to hold names beyond Latin-1.\n";
            return written() ? ExitDone : ExitFailed;
        }
        std::string error;
        const auto temporary = files_.writeBeside(list, plan.bytes, error);
        if (!temporary) {
            fail(options_.list, error + "; nothing was changed");
            return ExitFailed;
        }
        if (!readsBackAs(*temporary, plan.expected)) {
            files_.remove(*temporary);
            fail(options_.list, "the new version did not read back as meant; nothing was changed");
            return ExitFailed;
        }
        const std::filesystem::path kept = keptName(list);
        if (!files_.keepAs(list, kept, error)) {
            files_.remove(*temporary);
            fail(options_.list, "the previous version cannot be kept as " + pathMessage(kept) + ": " + error + "; nothing was changed");
            return ExitFailed;
        }
        if (!files_.replace(*temporary, list, error)) {
            files_.remove(*temporary);
            files_.remove(kept);
            fail(options_.list, "it cannot be replaced: " + error + "; nothing was changed");
            return ExitFailed;
        }
        if (!readsBackAs(list, plan.expected)) {
            std::string restoreError;
            if (files_.replace(kept, list, restoreError)) {
                fail(options_.list, "after adding, the list did not read back as meant; the previous version was put back");
            } else {
                fail(options_.list, "after adding, the list did not read back as meant, and the previous version could not be "
                                    "put back (" + restoreError + "); it is kept as " + pathMessage(kept));
            }
            return ExitFailed;
        }
        reportFiles(plan.firstNumber);
        out_ << "Added " << range(plan.firstNumber, palettes.size()) << " to " << options_.list << "; the previous version is kept as "
             << pathMessage(kept) << ".\n";
        if (plan.reencoded) out_ << "The list was rewritten as UTF-8 to hold names beyond Latin-1.\n";
        return written() ? ExitDone : ExitFailed;
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    ListFiles& files_;
    std::vector<std::string> reports_;
    std::vector<std::size_t> counts_;
};

}  // namespace

int runImport(std::span<const std::string> args, std::ostream& out, std::ostream& err, ListFiles& files) {
    const Parsed parsed = parseArguments(args);
    if (parsed.help) {
        out << helpText;
        return out.flush() ? ExitDone : ExitFailed;
    }
    if (parsed.version) {
        out << programName << " " << CHROMABOX_VERSION << "\n";
        return out.flush() ? ExitDone : ExitFailed;
    }
    if (!parsed.options) {
        err << programName << ": " << parsed.usageError << "\nTry 'chromabox-import --help' for more information.\n";
        return ExitUsage;
    }
    return Command(*parsed.options, out, err, files).run();
}

}  // namespace importing
