// SPDX-License-Identifier: GPL-3.0-or-later
// Functions of a library opened at run time (dlopen), for the libraries a
// tool loads only when an input needs them.
#pragma once

#include <dlfcn.h>

namespace zx {

// The library's function of that name into function; false when it has none.
template <class Function>
bool takeSymbol(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

}  // namespace zx
