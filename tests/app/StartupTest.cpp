// The start's command line and INI path.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "KVClient/app/Startup.h"
#include "support/TestEnv.h"

namespace {

// One row of the table below: the arguments and what the parsed options must hold. The path of the
// printed file is not a column, so the driver rows cannot check it; a test of its own does.
struct Case {
    const char* name;
    std::vector<const char*> args;  // after the program name
    std::vector<std::string> startFiles;
    std::string scanImage;
    // The rows fill these by position, so their order here must match the table. All six are bool:
    // swapping two would still compile and test the wrong option.
    bool autoMode, openComposer, scannerStart, printDriver, ocr, redirector;
};

// Stands in for the disk and the driver's page list, so the cases give the same result on any
// machine.
StartFileSystem Fake() {
    StartFileSystem fs;
    // Static, so the lambda can use it without a capture and it outlives this call. The lookup
    // matches the exact spelling, case included, and a folder such as C:\docs counts as existing.
    static const std::set<std::string> existing = {"C:\\docs\\a.pdf", "C:\\docs\\b.tif", "C:\\img\\scan.tif",
                                                   "C:\\docs", "C:\\spool\\job1.tif"};
    fs.exists = [](const std::string& path) { return existing.count(path) > 0; };
    // Page 3 gives a file that exists and page 4 one that does not; any other page or INI path
    // gives an empty string.
    fs.pageFile = [](const std::string& ini, int page) -> std::string {
        if (ini == "C:\\spool\\pages.ini" && page == 3)
            return "C:\\spool\\job1.tif";
        if (ini == "C:\\spool\\pages.ini" && page == 4)
            return "C:\\spool\\gone.tif";
        return "";
    };
    return fs;
}

TEST(StartCommandLine, FormsAndSwitches) {
    // The driver form has at least six arguments: the second is the INI path, the third a name
    // that selects the mode, the fourth the page. With pages.ini, FaxOCR and 3, job1.tif becomes
    // the start file and both printDriver and ocr are set. In the row with two /i= switches the
    // second names a missing file, and the image ends up empty instead of keeping the first.
    static const Case cases[] = {
        {"nothing", {}, {}, "", false, false, false, false, false, false},
        {"/a any case", {"/A"}, {}, "", true, false, false, false, false, false},
        {"/s", {"/s"}, {}, "", false, true, false, false, false, false},
        {"scanner button in capitals", {"/STIDEVICE:{6BDD1FC6}"}, {}, "", false, true, true, false, false, false},
        {"image exists", {"/i=C:\\img\\scan.tif"}, {}, "C:\\img\\scan.tif", false, false, false, false, false, false},
        {"image missing", {"/I=C:\\img\\none.tif"}, {}, "", false, false, false, false, false, false},
        {"later image replaces", {"/i=C:\\img\\scan.tif", "/i=C:\\nope"}, {}, "", false, false, false, false, false, false},
        {"/f= adds without composer", {"/f=C:\\docs\\a.pdf", "/F=C:\\docs\\none"}, {"C:\\docs\\a.pdf"}, "", false, false, false, false, false, false},
        {"plain paths in order", {"C:\\docs\\b.tif", "junk", "C:\\docs"}, {"C:\\docs\\b.tif", "C:\\docs"}, "", false, true, false, false, false, false},
        {"/a with files", {"/a", "C:\\docs\\a.pdf"}, {"C:\\docs\\a.pdf"}, "", true, true, false, false, false, false},
        {"driver form", {"x", "C:\\spool\\pages.ini", "Fax", "3", "y", "z"}, {"C:\\spool\\job1.tif"}, "", false, true, false, true, false, false},
        {"driver form, page file missing", {"x", "C:\\spool\\pages.ini", "Fax", "4", "y", "z", "w"}, {}, "", false, true, false, true, false, false},
        {"driver OCR", {"x", "C:\\spool\\pages.ini", "FaxOCR", "3", "y", "z"}, {"C:\\spool\\job1.tif"}, "", false, true, false, true, true, false},
        {"redirector", {"x", "C:\\spool\\pages.ini", "Redirector", "3", "y", "z"}, {}, "", false, false, false, false, false, true},
        {"redirector is case-exact", {"x", "C:\\spool\\pages.ini", "redirector", "3", "y", "z"}, {"C:\\spool\\job1.tif"}, "", false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built as main receives it, with the program name at index 0. The casts only fit the
        // parameter type: the strings are literals and must not be written to. No null pointer
        // follows the last argument, so the count alone marks the end.
        std::vector<char*> argv = {const_cast<char*>("Tolvane.exe")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        const StartOptions o = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Fake());
        EXPECT_EQ(c.startFiles, o.startFiles);
        EXPECT_EQ(c.scanImage, o.scanImagePath);
        EXPECT_EQ(c.autoMode, o.autoMode);
        EXPECT_EQ(c.openComposer, o.openComposerAtStart);
        EXPECT_EQ(c.scannerStart, o.scannerStart);
        EXPECT_EQ(c.printDriver, o.printDriverStart);
        EXPECT_EQ(c.ocr, o.ocr);
        EXPECT_EQ(c.redirector, o.redirector);
    }
}

// Page 4 names gone.tif, which the fake file system lacks. The table expects no start file for
// that page, yet the path must still be kept in printedFile.
TEST(StartCommandLine, DriverFormKeepsThePrintedFileAlsoWhenMissing) {
    std::vector<char*> argv = {const_cast<char*>("T"), const_cast<char*>("x"), const_cast<char*>("C:\\spool\\pages.ini"),
                               const_cast<char*>("Fax"), const_cast<char*>("4"), const_cast<char*>("y"),
                               const_cast<char*>("z")};
    const StartOptions o = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Fake());
    EXPECT_EQ("C:\\spool\\gone.tif", o.printedFile);
}

TEST(StartIniPath, VariablesAndFallback) {
    SetEnvironmentVariableA("TOLVANE_TEST_DIR", "C:\\Users\\me");
    char appdata[MAX_PATH] = "";
    GetEnvironmentVariableA("APPDATA", appdata, sizeof appdata);
    struct IniCase {
        const char* name;
        const char* text;
        std::string expected;
    };
    // A variable that cannot be expanded discards the whole text: the last row expects Tolvane.ini
    // in the program folder, not x.ini.
    const IniCase cases[] = {
        {"plain", "D:\\ini\\Tolvane.ini", "D:\\ini\\Tolvane.ini"},
        {"own variable", "%TOLVANE_TEST_DIR%\\Tolvane.ini", "C:\\Users\\me\\Tolvane.ini"},
        {"default", kDefaultUserIniPath, std::string(appdata) + "\\Pellinor\\Tolvane.ini"},
        {"unknown variable", "%NO_SUCH_VARIABLE_HERE%\\x.ini", "C:\\prog\\Tolvane.ini"},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ResolveIniPath(c.text, "C:\\prog\\"));
    }
}

TEST(StartIniPath, AppDataFromTheShellWhenTheEnvironmentHasNone) {
    char saved[MAX_PATH] = "";
    GetEnvironmentVariableA("APPDATA", saved, sizeof saved);
    // A null value removes the variable from this process; it is put back before the checks, since
    // later tests in the same process read it.
    SetEnvironmentVariableA("APPDATA", nullptr);
    const std::string path = ResolveIniPath(kDefaultUserIniPath, "C:\\prog\\");
    SetEnvironmentVariableA("APPDATA", saved);
    EXPECT_EQ(std::string::npos, path.find('%')) << path;
    EXPECT_NE("C:\\prog\\Tolvane.ini", path);
    // 21 is the length of the expected ending: 9 characters for \Pellinor and 12 for \Tolvane.ini.
    // The part before it depends on the user's profile and is not compared.
    EXPECT_EQ("\\Pellinor\\Tolvane.ini", path.substr(path.size() - 21)) << path;
}

// The queue folder is the INI file's folder, also when that folder's name ends in a character whose
// trail byte is 0x5C (here 受信ソ): the name is cut at the last backslash character, not byte.
TEST(StartQueueDirectory, AJapaneseFolderNameKeepsItsLastCharacter) {
    testenv::TempDir dir;
    // The name's last two bytes are 83 5C, and the separator added next is another 5C: only the
    // second is a real backslash.
    const std::string folder = dir.File("\x8e\xf3\x90\x4d\x83\x5c");
    EXPECT_EQ(PrepareQueueDirectory(folder + "\\Tolvane.ini"), folder + "\\");
    EXPECT_EQ(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
