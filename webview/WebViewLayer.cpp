// The web view layer's sources are added beside this file.
namespace webview {}
