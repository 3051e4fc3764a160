#include "KVClient/app/ScanState.h"

namespace {
int runningScans = 0;
}

bool ScanRunning() { return runningScans > 0; }

ScanRunningScope::ScanRunningScope() { ++runningScans; }
ScanRunningScope::~ScanRunningScope() { --runningScans; }
