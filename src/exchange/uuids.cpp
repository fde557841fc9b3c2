/*
 * Makes ids as lower-case UUID text, either from random bits or by hashing a prefixed name.
 */
#include "exchange/uuids.h"

#include <uuid/uuid.h>

namespace exchange {

namespace {

// Part of the hashed input: changing it changes the id derived from every name.
constexpr std::string_view NAME_PREFIX = "korva:";

std::string uuid_text(const uuid_t id) {
  char text[UUID_STR_LEN];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace

std::string random_uuid() {
  uuid_t id;
  uuid_generate_random(id);
  return uuid_text(id);
}

std::string derived_uuid(std::string_view name) {
  std::string full(NAME_PREFIX);
  full += name;
  uuid_t id;
  uuid_generate_sha1(id, *uuid_get_template("url"), full.data(), full.size());
  return uuid_text(id);
}

}  // namespace exchange
