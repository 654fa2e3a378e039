#pragma once
#include <string>
#include <string_view>

// Argon2id password hashes in libsodium's self-describing string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"). Interactive limits keep the
// login prompt snappy while still costing an attacker ~64 MiB per guess.

// The hash of `password`, or an empty string if hashing failed (out of memory).
std::string HashPassword(std::string_view password);

// True when `hash` is a hash string made by HashPassword and `password` matches it.
bool VerifyPassword(std::string_view hash, std::string_view password);

// True when `value` has the form of an Argon2id hash string (not whether it is
// valid); used to tell a stored hash from an old Base64 password value.
bool IsPasswordHash(std::string_view value);
