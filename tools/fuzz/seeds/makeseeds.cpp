// fuzz-seeds OUT [SAMPLE]: writes the seed folders OUT/<target>/ and adds the files of a
// sample-data run folder SAMPLE (fonts, overlay scripts, shader scripts, models, textures).
#include "seeds.h"

#include <cstdio>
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

// Sample files by extension; a few of each kind are enough to start from.
void AddSampleFiles(const std::filesystem::path& sample)
{
    const std::map<std::string, std::string> targets = {
        {".rtf", "rtf"},        {".ovl", "ovl"}, {".ash", "ash"},
        {".rtm", "rtm"},        {".rtt", "rtt"}, {".ini", "config"},
        {".pro", "properties"}, {".fsb", "fsb"}, {".gif", "gif"}};
    std::map<std::string, int> taken;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(sample, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        auto found = targets.find(it->path().extension().string());
        if (found == targets.end() || taken[found->second]++ >= 8)
            continue;
        Bytes bytes = ReadAll(it->path());
        if (bytes.size() > (256u << 10))
            continue;
        if (found->second == "config")
            bytes.insert(bytes.begin(), 0);
        else if (found->second == "gif")
            bytes.insert(bytes.begin(), 0);
        Seed(found->second, "sample-" + it->path().filename().string(), bytes);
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
    if (argc > 2)
        qxseeds::AddSampleFiles(argv[2]);
    qxseeds::AddPlatformTextureSeeds();
    return 0;
}
