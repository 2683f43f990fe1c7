// The collection's tests follow this file in the list.
