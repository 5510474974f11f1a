// Tests of InterfaceWiringTest: filled in with the wiring.
#include <gtest/gtest.h>
