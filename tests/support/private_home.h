#pragma once

// Called first thing in a test main: see private_home.cpp.
void UsePrivateHome();
