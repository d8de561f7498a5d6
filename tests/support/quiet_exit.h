#pragma once

// Called first thing in a test main: see quiet_exit.cpp.
void RegisterQuietExit();
