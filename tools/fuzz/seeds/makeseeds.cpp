// fuzz-seeds OUT [SAMPLE]: writes the seed folders OUT/<target>/ and adds the files of a
// sample-data run folder SAMPLE (fonts, overlay scripts, shader scripts, models, textures).
#include "seeds.h"

#include "pcodec.h"
#include "pmemorytracker.h"
#include "ppackage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace qxseeds
{

namespace
{

std::filesystem::path g_out;

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SampleKind
{
    const char* extension;
    const char* target;
    Bytes options; // the entry's leading bytes
};

// Sample files by extension, behind the option bytes that take them the game's way; a few of
// each kind are enough to start from.
const SampleKind kSampleKinds[] = {
    {".rtf", "rtf", {}},       {".ovl", "ovl", {}},
    {".ash", "ash", {}},       {".rtm", "rtm", {}},
    {".rtt", "rtt", {}},       {".pro", "properties", {}},
    {".fsb", "fsb", {}},       {".gif", "gif", {0}},
    {".ini", "config", {0}},   {".ini", "profile", {31}},
    {".pls", "profile", {31}}, {".rpf", "package", {3}},
    {".rpf", "package", {2}},  {".spn", "cipher", Bytes(17, 0)},
    {".ls1", "codecs", {2}}, // u32 unpacked size, then the LZSS stream
    {".txt", "carttable", {}}, {".txt", "text", {0, 255}},
    {".pls", "radio", {0}},    {".ini", "settings", {}},
};

// Members of a sample package as seeds of the readers that read them: a cartridge's program,
// settings text, manual page and pictures, an asset list's database and textures; a few of
// each kind.
void AddPackageMembers(const Bytes& package, const std::string& stem,
                       std::map<std::string, int>& taken, const Bytes& modeSettings)
{
    auto* image = static_cast<u8*>(PMemoryTracker::Global().Alloc(
        static_cast<u32>(package.size() + 1), 64, __LINE__, "seeds"));
    std::memcpy(image, package.data(), package.size());
    PPackage opened;
    if (!opened.OpenImage(image, static_cast<u32>(package.size()), true))
        return;
    const struct
    {
        const char* suffix;
        const char* target;
        Bytes options;
    } members[] = {{"rom.bin", "cartridge", {0xFF}},
                   {"rom.vis", "config", {2}},
                   {".gif", "gif", {0}},
                   {".gif", "pdxtexture", {3}},
                   {"cobalt.pro", "properties", {}},
                   {".rtt", "rtt", {}},
                   {".pkg", "package", {3}},
                   {"manual.htm", "html", {}},
                   {"rom.vis", "vis", modeSettings}};
    std::vector<std::string> names;
    PPackageRecord record;
    for (bool more = opened.First(record); more; more = opened.Next(record))
        names.emplace_back(record.name);
    for (const std::string& name : names)
    {
        u8* bytes = nullptr;
        const u32 size = opened.Load(name.c_str(), &bytes);
        if (bytes == nullptr || size == 0 || size > (256u << 10))
            continue;
        for (const auto& m : members)
        {
            const std::string suffix = m.suffix;
            if (name.size() < suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
                taken[m.target]++ >= 8)
                continue;
            Bytes seed = m.options;
            seed.insert(seed.end(), bytes, bytes + size);
            Seed(m.target, "sample-" + stem + "-" + name, seed);
        }
    }
}

// An asset list: the unpacked size, then the LZSS stream of a package.
Bytes UnpackAssetList(const Bytes& list)
{
    if (list.size() < 4)
        return {};
    const u32 size = list[0] | list[1] << 8 | list[2] << 16 | static_cast<u32>(list[3]) << 24;
    if (size > (64u << 20))
        return {};
    Bytes out(size);
    Bytes work(kCodecWorkSize);
    const u32 made = LzssDecode(out.data(), list.data() + 4, work.data(),
                                static_cast<u32>(list.size() - 4), size);
    out.resize(made);
    return out;
}

void AddSampleFiles(const std::filesystem::path& sample)
{
    std::map<const SampleKind*, int> taken;
    std::map<std::string, int> membersTaken;
    // The gameplay modes' seeds: the sample vis.ini, then a cartridge's rom.vis.
    Bytes modeSettings = {0, 80, 105, 4, 0, 0, 0};
    const Bytes visIni = ReadAll(sample / "qx/data/vis.ini");
    modeSettings.insert(modeSettings.end(), visIni.begin(), visIni.end());
    modeSettings.push_back(0);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(sample, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        const std::string extension = it->path().extension().string();
        const std::string name = it->path().filename().string();
        if (extension == ".ls1" || extension == ".rpf")
            AddPackageMembers(extension == ".ls1" ? UnpackAssetList(ReadAll(it->path()))
                                                  : ReadAll(it->path()),
                              it->path().stem().string(), membersTaken, modeSettings);
        if (it->file_size() > (256u << 10))
            continue;
        Bytes bytes;
        for (const SampleKind& kind : kSampleKinds)
        {
            if (extension != kind.extension || taken[&kind]++ >= 8)
                continue;
            if (bytes.empty())
                bytes = ReadAll(it->path());
            Bytes seed = kind.options;
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            Seed(kind.target, "sample-" + name, seed);
        }
    }
}

// The platform texture loader's seeds: the texture files, the DDS pictures and the GIF
// pictures of the other targets, each behind the byte that picks its road.
void AddPlatformTextureSeeds()
{
    struct Source
    {
        const char* target;
        const char* prefix;
        bool hasOption;
        std::uint8_t kind;
    } sources[] = {{"rtt", "", false, 0},
                   {"image", "dds-", true, 1},
                   {"image", "dds-cube", true, 2},
                   {"gif", "", true, 3}};
    for (const Source& s : sources)
    {
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(g_out / s.target, error))
        {
            const std::string name = file.path().filename().string();
            if (name.rfind(s.prefix, 0) != 0)
                continue;
            Bytes bytes = ReadAll(file.path());
            if (s.hasOption && !bytes.empty())
                bytes.erase(bytes.begin());
            bytes.insert(bytes.begin(), s.kind);
            Seed("pdxtexture", std::string(s.target) + "-" + name, bytes);
        }
    }
}

} // namespace

void Seed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path folder = g_out / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes WithOptions(std::initializer_list<std::uint8_t> options, const Bytes& body)
{
    Bytes out(options);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void PutLe32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace qxseeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: fuzz-seeds OUT [SAMPLE]\n");
        return 1;
    }
    qxseeds::g_out = argv[1];
    qxseeds::MakeFoundationSeeds();
    qxseeds::MakeEmulatorSeeds();
    qxseeds::MakeRuntimeSeeds();
    qxseeds::MakeCompatSeeds();
    qxseeds::MakeFrontendSeeds();
    if (argc > 2)
        qxseeds::AddSampleFiles(argv[2]);
    qxseeds::AddPlatformTextureSeeds();
    return 0;
}
