#include "caslst/lister.h"

int main(int argc, char** argv) { return zx::caslst::caslstMain(argc, argv); }
