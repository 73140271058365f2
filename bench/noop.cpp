// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of whole-program timings: a C++ program that does nothing.
int main() { return 0; }
