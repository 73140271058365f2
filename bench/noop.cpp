// The baseline for whole-program timings: a C++ program that does nothing.
int main() { return 0; }
