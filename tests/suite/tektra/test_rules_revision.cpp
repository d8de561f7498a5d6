// The revision of the calculation rules is kept true: the sample project, calculated as `make run`
// calculates it, with the positions of tests/fixtures/rules_revision beside it (the load standards and
// building systems the samples do not use), gives the loads recorded for the revision, and a change
// that alters them without raising the revision fails here, saying to raise it. The test's own
// judgement is tested against the recorded line, on the same positions with one input changed.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numtext.h"
#include "host/result_names.h"
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/data/rules_revision.h"
#include "tektra_run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRevisionFile = "suite/pevacalc/core/data/rules_revision.h";
// The positions calculated beside the samples, and the one of them under DIN 1055 the test changes.
constexpr const char* kFixtureFolder = "tests/fixtures/rules_revision";
constexpr const char* kDin1055FlatRoof = "Rev_DIN1055_Flachdach.qvx";

std::string Hex(const unsigned char digest[16])
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += std::string{digits[digest[i] >> 4], digits[digest[i] & 15]};
    return text;
}

std::string DigestOf(QVDOM_HELEM elem)
{
    unsigned char digest[16] = {};
    QVDOM_GetFingerPrint(elem, digest);
    return Hex(digest);
}

// A number as the digest takes it: rounded to `decimals`, so that the last bit a build's optimisation
// may change in a formula does not count, while a change of a printed digit does.
std::string RoundedNumber(double value, int decimals)
{
    const std::string rounded = FormatDouble(value, decimals);
    return rounded.find_first_not_of("-0.") == std::string::npos ? FormatDouble(0.0, decimals) : rounded;
}

// A value of text as the digest takes it: a number rounded, other text as it stands.
std::string Rounded(const std::string& text)
{
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    return std::regex_match(text, number) ? RoundedNumber(StringToDouble(text), 6) : text;
}

// A copy of `from` under `to` with every value rounded: attributes of text and numbers, and the
// points of a curve (little-endian floats). The revision the results carry is left out: the line to
// record is the same before the revision is raised and after.
void CopyRounded(QVDOM_HELEM from, QVDOM_HELEM to)
{
    const QVDOM_HELEM copy = QVDOM_AddChildElement(to, QVDOM_GetElementName(from));
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(from); a; a = QVDOM_GetNextAttrHandle(a)) {
        const std::string name = QVDOM_GetAttrNameByHandle(a);
        if (name == ResultNames::kRulesRevision)
            continue;
        const int length = QVDOM_GetBinDataLength(from, name.c_str());
        if (length <= 0) {
            QVDOM_SetString(copy, name.c_str(), Rounded(QVDOM_GetStringByHandle(a)).c_str());
            continue;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(length));
        QVDOM_GetBinData(from, name.c_str(), bytes.data(), length);
        std::string points;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const std::uint32_t bits = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | std::uint32_t(bytes[i + 3]) << 24;
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            points += RoundedNumber(value, 4) + " ";
        }
        QVDOM_SetString(copy, name.c_str(), points.c_str());
    }
    for (QVDOM_HELEM child = QVDOM_GetFirstChild(from); child; child = QVDOM_GetNextChild(child))
        CopyRounded(child, copy);
}

// The digest of every value of the results and exports of the positions, by file name.
std::string LoadsDigest(const std::vector<std::string>& paths)
{
    const QVDOM_HDOC scratch = QVDOM_CreateDoc("");
    const QVDOM_HELEM all = QVDOM_GetRootElement(scratch);
    for (const std::string& path : paths) {
        const QVDOM_HELEM position = QVDOM_AddChildElement(all, "position");
        QVDOM_SetString(position, "file", fs::path(path).filename().c_str());
        const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
        const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
        for (const char* part : {"result", "exports"})
            if (const QVDOM_HELEM e = root ? QVDOM_FindFirstChild(root, part) : 0)
                CopyRounded(e, position);
        QVDOM_CloseDoc(doc);
    }
    const std::string digest = DigestOf(all);
    QVDOM_CloseDoc(scratch);
    return digest;
}

// The digest of the sample project's files and of the positions beside it as they are committed.
std::string SamplesDigest(const fs::path& source)
{
    std::vector<fs::path> files;
    for (const fs::path& folder : {source / "data/samples", source / kFixtureFolder})
        for (const auto& e : fs::directory_iterator(folder))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    const QVDOM_HDOC scratch = QVDOM_CreateDoc("");
    const QVDOM_HELEM all = QVDOM_GetRootElement(scratch);
    for (const fs::path& file : files) {
        unsigned char digest[16] = {};
        QVDOM_GetFingerPrintOfFile(file.c_str(), digest);
        const QVDOM_HELEM e = QVDOM_AddChildElement(all, "file");
        QVDOM_SetString(e, "name", file.filename().c_str());
        QVDOM_SetString(e, "digest", Hex(digest).c_str());
    }
    const std::string digest = DigestOf(all);
    QVDOM_CloseDoc(scratch);
    return digest;
}

std::string RecordLine(int revision, const std::string& samples, const std::string& loads)
{
    return "{" + std::to_string(revision) + ", \"" + samples + "\", \"" + loads + "\"},";
}

// What the test says of the digests the samples give under `revision`; empty when they are those
// recorded for it.
std::string RevisionVerdict(int revision, const std::vector<pevacalc::RulesRevisionRecord>& records,
                            const std::string& samples, const std::string& loads)
{
    const std::string raise = "raise kRulesRevision in " + std::string(kRevisionFile) + " to " +
                              std::to_string(revision + 1) + " and add the line " + RecordLine(revision + 1, samples, loads) +
                              " to kRulesRevisionRecords";
    if (records.empty() || records.back().revision != revision)
        return "No line of kRulesRevisionRecords (" + std::string(kRevisionFile) + ") is that of rules revision " +
               std::to_string(revision) + ", the newest one: add " + RecordLine(revision, samples, loads) +
               " as its last line.";
    const pevacalc::RulesRevisionRecord& record = records.back();
    if (record.samples == samples && record.loads == loads)
        return std::string();
    if (record.samples == samples)
        return "The sample positions, unchanged, give other results than those recorded for calculation rules revision " +
               std::to_string(revision) + ": a change altered results, and stored positions would keep their old ones. "
               "Raise the revision: " + raise + ".";
    return "The sample positions' files changed since rules revision " + std::to_string(revision) +
           " was recorded. If no calculation rule changed, replace its line by " +
           RecordLine(revision, samples, loads) + "; if a rule changed too, " + raise + ".";
}

// The sample project calculated as `make run` calculates it: its own settings, every position of
// this module in one run, the positions of the fixture folder among them.
class RulesRevision : public TektraProject
{
protected:
    void SetUp() override
    {
        TektraProject::SetUp();
        const fs::path source(std::getenv("QOR_SOURCE_DIR"));
        std::vector<std::string> fixtures;
        for (const auto& e : fs::directory_iterator(source / kFixtureFolder)) {
            fs::copy_file(e.path(), folder + "/" + e.path().filename().string());
            fixtures.push_back(e.path().filename().string());
        }
        std::sort(fixtures.begin(), fixtures.end());
        files.insert(files.end(), fixtures.begin(), fixtures.end());
        for (const std::string& file : files)
            paths.push_back(folder + "/" + file);
    }

    void Calculate()
    {
        std::string args = "calc";
        for (const std::string& file : files)
            args += " " + Quoted(file);
        const RunResult run = Tektra(args, "env QOR_REGISTRY='" + folder + "/Einstellungen.xml' XDG_CONFIG_HOME='" +
                                               base + "' XDG_DATA_HOME='" + base + "' XDG_STATE_HOME='" + base + "' ");
        ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
        samples = SamplesDigest(std::getenv("QOR_SOURCE_DIR"));
        loads = LoadsDigest(paths);
    }

    std::vector<std::string> paths;
    std::string samples, loads;
};

TEST_F(RulesRevision, TheSampleProjectGivesTheLoadsRecordedForTheRevision)
{
    Calculate();
    const std::vector<pevacalc::RulesRevisionRecord> records(std::begin(pevacalc::kRulesRevisionRecords),
                                                            std::end(pevacalc::kRulesRevisionRecords));
    const std::string verdict = RevisionVerdict(pevacalc::kRulesRevision, records, samples, loads);
    EXPECT_EQ(verdict, "");
    // Each revision has one line, in order: a revision's loads are found by its number alone.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].revision, records[i - 1].revision + 1) << i;
}

// Changes the ordinate of the first load of the position's result by `by`.
void ChangeFirstLoad(const std::string& path, double by)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM loads = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "lasten");
    const QVDOM_HELEM load = loads ? QVDOM_FindFirstChild(loads, "last") : 0;
    const double before = QVDOM_GetDouble(load, "qa");
    EXPECT_NE(load, 0u) << path;
    QVDOM_SetDouble(load, "qa", before + by);
    EXPECT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

// The characteristic snow load the position is calculated with, `sk` of its load values.
void SetSnowLoad(const std::string& path, double sk)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM last = QVDOM_FindFirstChild(
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "wind"), "last");
    ASSERT_NE(last, 0u) << path;
    QVDOM_SetDouble(last, "sk", sk);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

// The judgement itself, against the line recorded for the revision (not against digests of this
// run): the positions calculated with one input of the DIN 1055 position changed give other loads,
// and the test fails under the same revision saying to raise it; a change below the rounding (a
// build's last bit) does not count, nor does the revision the results carry; a raised revision
// without its line, and changed sample files, say what to record.
TEST_F(RulesRevision, ItsJudgementFailsAgainstTheRecordedLineForChangedLoads)
{
    Calculate();
    const int revision = pevacalc::kRulesRevision;
    const std::vector<pevacalc::RulesRevisionRecord> recorded(std::begin(pevacalc::kRulesRevisionRecords),
                                                             std::end(pevacalc::kRulesRevisionRecords));
    ASSERT_FALSE(recorded.empty());
    const std::string recordedLoads = recorded.back().loads;

    const std::string& flatRoof = paths.front();
    // The line to record is the same whatever revision the results carry.
    const QVDOM_HDOC doc = QVDOM_OpenDoc(flatRoof.c_str());
    QVDOM_SetInt(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "rechenregeln", revision + 1);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
    EXPECT_EQ(LoadsDigest(paths), loads);
    ChangeFirstLoad(flatRoof, 1e-10);
    EXPECT_EQ(LoadsDigest(paths), loads) << "a change below the rounding counts";

    // A calculation that gives other loads for the same files: the DIN 1055 position counts.
    SetSnowLoad(folder + "/" + kDin1055FlatRoof, 1.1);
    Calculate();
    ASSERT_NE(loads, recordedLoads);
    const std::string verdict = RevisionVerdict(revision, recorded, samples, loads);
    EXPECT_NE(verdict.find("give other results than those recorded for calculation rules revision " +
                           std::to_string(revision)),
              std::string::npos)
        << verdict;
    EXPECT_NE(verdict.find("raise kRulesRevision in suite/pevacalc/core/data/rules_revision.h to " +
                           std::to_string(revision + 1) + " and add the line {" + std::to_string(revision + 1) +
                           ", \"" + samples + "\", \"" + loads + "\"},"),
              std::string::npos)
        << verdict;

    const std::string unrecorded = RevisionVerdict(revision + 1, recorded, samples, loads);
    EXPECT_NE(unrecorded.find("is that of rules revision " + std::to_string(revision + 1) + ", the newest one: add {" +
                              std::to_string(revision + 1) + ", \"" + samples + "\", \"" + loads + "\"},"),
              std::string::npos)
        << unrecorded;
    const std::string otherSamples = RevisionVerdict(revision, recorded, "other", recordedLoads);
    EXPECT_NE(otherSamples.find("The sample positions' files changed since rules revision " + std::to_string(revision)),
              std::string::npos)
        << otherSamples;
}

}  // namespace
