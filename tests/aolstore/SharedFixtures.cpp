// The mail stores of the format tests, built into this test program as well.
#include "../pfc_format/PfcFixtures.cpp"
