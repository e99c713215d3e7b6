#pragma once

namespace verda {

/// Makes the process's character type (LC_CTYPE) one whose encoding is
/// UTF-8: the environment's when it is UTF-8, else "C.UTF-8". The other
/// categories (numbers, messages) are left alone.
///
/// The database client library reads file names in the encoding of the
/// character type and turns them into the encoding of the engine's side; it
/// takes that encoding once, at its first use. File names are UTF-8 in this
/// program (and on the disk), so every program calls this at its start,
/// before the first database call: under the "C" character type a database
/// in a folder named in Japanese cannot be opened at all. A program with a
/// Qt application object calls it after creating that object, which sets
/// the environment's locale.
///
/// Not thread-safe: call it while the process has one thread. True when the
/// character type is UTF-8 afterwards.
bool UseUtf8CharacterType();

} // namespace verda
