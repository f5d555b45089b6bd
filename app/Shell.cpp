// The shell's components are listed in the *.cmake files beside this one.
namespace brivel {}
