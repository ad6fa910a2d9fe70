// Holds the test programs' shared precompiled header (a program with no tests of its own).
