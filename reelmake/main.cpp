#include "reelmake/maker.h"

int main(int argc, char** argv) { return zx::reelmake::reelmakeMain(argc, argv); }
