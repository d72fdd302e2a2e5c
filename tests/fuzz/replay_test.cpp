// Every stored fuzz reproducer (data/<target>/<file>) run through its target's entry function,
// so that the normal and sanitizer builds keep checking each fault the fuzzers found. Inputs
// whose fault lies in code still being written elsewhere wait in data/pending/<target>/ and are
// not run.
#include "fuzzentries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kPending = "pending";

struct Reproducer
{
    std::string target;
    fs::path file;
};

void PrintTo(const Reproducer& r, std::ostream* out)
{
    *out << r.target << "/" << r.file.filename().string();
}

std::vector<Reproducer> Reproducers()
{
    std::vector<Reproducer> out;
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(QX_TEST_DATA_DIR, error))
    {
        const std::string target = folder.path().filename().string();
        if (!folder.is_directory() || target == kPending)
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path()))
            if (file.is_regular_file())
                out.push_back({target, file.path()});
    }
    std::sort(out.begin(), out.end(),
              [](const Reproducer& a, const Reproducer& b) { return a.file < b.file; });
    return out;
}

std::string TestName(const testing::TestParamInfo<Reproducer>& info)
{
    std::string name = info.param.target + "_" + info.param.file.filename().string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class Replay : public testing::TestWithParam<Reproducer>
{
};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

TEST_P(Replay, RunsCleanly)
{
    const Reproducer& r = GetParam();
    const qxfuzz::Target* target = qxfuzz::FindTarget(r.target.c_str());
    ASSERT_NE(target, nullptr) << "no fuzz target named " << r.target;
    std::ifstream in(r.file, std::ios::binary);
    ASSERT_TRUE(in) << r.file;
    // A buffer of exactly the input's size, as the fuzzer hands it over, so that the sanitizer
    // build sees a read one byte past its end.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    target->entry(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Stored, Replay, testing::ValuesIn(Reproducers()), TestName);

TEST(ReplayFolders, EveryFolderNamesATarget)
{
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(QX_TEST_DATA_DIR, error))
    {
        if (!folder.is_directory())
            continue;
        const std::string name = folder.path().filename().string();
        EXPECT_TRUE(name == kPending || qxfuzz::FindTarget(name.c_str()) != nullptr) << name;
    }
    for (const fs::directory_entry& folder :
         fs::directory_iterator(fs::path(QX_TEST_DATA_DIR) / kPending, error))
        EXPECT_NE(qxfuzz::FindTarget(folder.path().filename().string().c_str()), nullptr)
            << folder.path();
}

} // namespace
