// The desktop backend's components are listed in the *.cmake files beside this one.
namespace platform::qt {}
