// WinMain lives in its own file so that programs with their own entry (the test programs) never pull it in.
#include <windows.h>

#include "owl/Application.h"
#include "owl/OwlMain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int cmdShow) {
    OWL::SetProgramCmdShow(cmdShow);
    std::vector<std::string> args = OWL::SplitCommandLine(GetCommandLineA());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return OwlMain(static_cast<int>(args.size()), argv.data());
}
