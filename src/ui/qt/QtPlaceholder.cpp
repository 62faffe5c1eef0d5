// The Qt layer's sources arrive here; this file keeps the library non-empty until then.
namespace qb::qt {
int qtLayerVersion() { return 1; }
}  // namespace qb::qt
