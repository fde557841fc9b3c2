#pragma once
#include <string>
#include <string_view>

// The sourcedIds korva makes, by libuuid.
namespace exchange {

// A random UUID (version 4), for a class, student or assignment that never
// came from a bundle; kept in the class's identities file.
std::string random_uuid();

// The name-based UUID (version 5, SHA-1, in the URL namespace of RFC 4122)
// of "korva:" and the name: the same record gets the same id at every
// export without being stored (an enrollment from its class and user).
std::string derived_uuid(std::string_view name);

}  // namespace exchange
