#pragma once
// The marker tool's window.
class CMarker {};
