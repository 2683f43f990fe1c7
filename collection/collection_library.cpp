// The library's first source; the screens' own sources follow it.
