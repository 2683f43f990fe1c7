// The shell's tests follow this file in the list.
