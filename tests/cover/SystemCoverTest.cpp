// System cover pages through the fax client library: the records the library is given (through
// the WINFAX.DLL double; records at this platform's sizes in the system folder, installed only while a probe process runs), and the
// behaviour on this platform, which has no such library. RESOURCE_LOCK winfax keeps these cases
// apart from one another.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include <windows.h>

#include "KVClient/foundation/Process.h"
#include "cover/CoverFileBuilder.h"
#include "support/TestEnv.h"

namespace {

std::string SystemFolderDll() {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    return std::string(system) + "\\WINFAX.DLL";
}

class SystemCover : public ::testing::Test {
protected:
    // Runs the probe on a cover file; with the double installed for the probe's life when asked.
    std::map<std::string, std::string> Probe(const std::string& coverName, const std::string& coverBytes,
                                             bool withDouble, const char* failure = nullptr) {
        const std::string cover = dir_.File(coverName);
        EXPECT_TRUE(testenv::WriteFileBytes(cover, coverBytes));
        const std::string out = dir_.File("record.txt");
        DeleteFileA(out.c_str());
        if (withDouble) {
            EXPECT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\WINFAX.dll").c_str(),
                                  SystemFolderDll().c_str(), FALSE));
        }
        const std::string probe = testenv::BinaryDir() + "\\tests\\cover\\system_cover_probe.exe";
        std::string args = "\"" + cover + "\" \"" + dir_.File("cover.tif") + "\" \"" + out + "\"";
        if (failure)
            args += std::string(" ") + failure;
        long exitCode = -1;
        EXPECT_TRUE(RunProcess(QuotedCommandLine(probe, args).c_str(), exitCode, 120000));
        EXPECT_EQ(exitCode, 0);
        if (withDouble) {
            EXPECT_TRUE(DeleteFileA(SystemFolderDll().c_str()));
        }
        std::map<std::string, std::string> record;
        std::istringstream lines(testenv::ReadFileBytes(out));
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                record[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return record;
    }
    testenv::TempDir dir_;
};

TEST_F(SystemCover, EveryMappedFieldReachesTheFaxLibrary) {
    auto r = Probe("system.cov", coverfile::Builder('5').Build(), true);
    const std::string tiff = dir_.File("cover.tif");
    const std::map<std::string, std::string> expected = {
        {"result", "0"},
        {"PrinterName", "<null>"},
        {"PrintInfo.SizeOfStruct", "88"},
        {"DocName", tiff},
        {"OutputFileName", tiff},
        {"RecipientName", "Ann Lee"},
        {"RecipientNumber", "0312345678"},
        {"SenderName", "Bo Tan"},
        {"SenderCompany", "Tan KK"},
        {"SenderDept", "<null>"},
        {"SenderBillingCode", "<null>"},
        {"Reserved", "<null>"},
        {"DrEmailAddress", "<null>"},
        {"Context.SizeOfStruct", "32"},
        {"Context.HasDC", "1"},
        {"CoverPage.SizeOfStruct", "240"},
        {"CoverPageName", dir_.File("system.cov")},
        {"UseServerCoverPage", "0"},
        {"RecName", "Ann Lee"},
        {"RecFaxNumber", "0312345678"},
        {"RecCompany", "Lee KK"},
        {"RecStreetAddress", ""}, {"RecCity", ""}, {"RecState", ""}, {"RecZip", ""}, {"RecCountry", ""},
        {"RecTitle", ""}, {"RecDepartment", ""}, {"RecOfficeLocation", ""}, {"RecHomePhone", ""},
        {"RecOfficePhone", ""},
        {"SdrName", "Bo Tan"},
        {"SdrFaxNumber", "222"},
        {"SdrCompany", "Tan KK"},
        {"SdrTitle", ""}, {"SdrDepartment", ""}, {"SdrOfficeLocation", ""},
        {"SdrHomePhone", "111"},
        {"SdrOfficePhone", "333"},
        {"Note", "Comment text"},
        {"Subject", "Subject line"},
        {"PageCount", "0"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(r[name], value) << name;
    // Street 1, then the city line: no street 2, no state (the double writes LF as \n).
    EXPECT_EQ(r["SdrAddress"], "S1\\nSendai 980");
    EXPECT_FALSE(r["TimeSent.Year"].empty());
    EXPECT_NE(r["TimeSent.Year"], "0");
}

TEST_F(SystemCover, FailuresOfTheFaxLibraryGiveMinusOne) {
    const std::string page = coverfile::Builder('5').Build();
    EXPECT_EQ(Probe("a.cov", page, true, "fail-start")["result"], "-1");
    auto printFailed = Probe("b.cov", page, true, "fail-print");
    EXPECT_EQ(printFailed["result"], "-1");
    EXPECT_EQ(printFailed["Context.HasDC"], "1");  // the print was asked for, then the job aborted
}

TEST_F(SystemCover, WithoutAFaxLibraryAPreviewGivesMinusOne) {
    EXPECT_EQ(GetFileAttributesA(SystemFolderDll().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Probe("c.cov", coverfile::Builder('5').Build(), false)["result"], "-1");
    // A system page named .cpe is copied to .cov first, then handed to the (missing) library.
    auto r = Probe("system.cpe", coverfile::Builder('5').Build(), false);
    EXPECT_EQ(r["result"], "-1");
    EXPECT_EQ(r["path"], dir_.File("system.cov"));
}

}  // namespace
