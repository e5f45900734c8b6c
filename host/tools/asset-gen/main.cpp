// kobrel-asset-gen: turns the built front end into the C++ source of the embedded asset table.
//   kobrel-asset-gen --dist <folder> --fallback-icon <png> --output <file.cpp> [--depfile <file>]
// The window icon is the front end's brand icon ("brand/kobrel-icon.png") when it has one.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "front-end-files.h"
#include "front-end-table.h"
#include "source-emitter.h"

namespace {

namespace fs = std::filesystem;
using namespace kobrel::assetgen;

std::string escapeForDepfile(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Written whole under a temporary name first, so an interrupted run leaves no half file that the
// build would take as up to date.
void writeFile(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, file);
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    if (!options.contains("--dist") || !options.contains("--output") ||
        !options.contains("--fallback-icon")) {
        std::fprintf(stderr,
                     "usage: kobrel-asset-gen --dist <folder> --fallback-icon <png> "
                     "--output <file.cpp> [--depfile <file>]\n");
        return 2;
    }
    try {
        const fs::path dist = fs::absolute(options["--dist"]);
        const std::vector<FrontEndFile> files = readFrontEnd(dist);

        fs::path iconSource = fs::absolute(options["--fallback-icon"]);
        for (const FrontEndFile& file : files) {
            if (file.urlPath == "/brand/kobrel-icon.png") iconSource = file.source;
        }
        const GeneratedFrontEnd frontEnd = buildFrontEnd(files, readFileBytes(iconSource));
        const fs::path output = options["--output"];
        writeFile(output, emitSource(frontEnd, dist.filename().string()));

        if (options.contains("--depfile")) {
            std::string deps = escapeForDepfile(output.string()) + ":";
            for (const FrontEndFile& file : files)
                deps += " \\\n  " + escapeForDepfile(file.source.string());
            deps += " \\\n  " + escapeForDepfile(iconSource.string()) + "\n";
            writeFile(options["--depfile"], deps);
        }
        std::size_t stored = 0;
        std::size_t original = 0;
        for (const GeneratedAsset& asset : frontEnd.assets) {
            stored += asset.compressed.size();
            original += asset.fileSize;
        }
        std::printf("embedded %zu files: %zu bytes, stored as %zu\n", frontEnd.assets.size(),
                    original, stored);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kobrel-asset-gen: %s\n", error.what());
        return 1;
    }
}
