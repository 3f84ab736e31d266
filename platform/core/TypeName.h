#pragma once
// The name of a C++ type as its source writes it ("ALDrugBoxModel", "main()::Other"), for
// messages and class names a person reads: the compiler's mangled name demangled, or kept as it
// is when it cannot be. Any thread.
#include <string>
#include <typeinfo>

namespace plat {

std::string typeName(const std::type_info& type);

}  // namespace plat
