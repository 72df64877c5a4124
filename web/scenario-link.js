// A scenario as a link: its name and its bytes, deflated, in the address's
// fragment (#scenario=..&name=..), so that someone can send a failing case
// as one link that opens the page's player at its first failure. The
// fragment never reaches a server; the page reads it itself.
"use strict";
/* exported scenarioLink, scenarioOfLink */

const kLinkKey = "scenario";

function base64Url(bytes) {
  let text = "";
  for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode(...bytes.subarray(at, at + 8192));
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function throughStream(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The address of this page that opens the scenario (text: a character a byte).
async function scenarioLink(name, text) {
  const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
  const packed = await throughStream(bytes, new CompressionStream("deflate-raw"));
  const fragment = new URLSearchParams({ [kLinkKey]: base64Url(packed), name });
  return `${location.href.split("#")[0]}#${fragment}`;
}

// The scenario an address's fragment carries, {name, text}; null when it
// carries none; throws with a message for one that cannot be read or is
// larger than largest bytes.
async function scenarioOfLink(fragment, largest) {
  const asked = new URLSearchParams(fragment.replace(/^#/, ""));
  const packed = asked.get(kLinkKey);
  if (packed === null) return null;
  let bytes;
  try {
    const binary = atob(packed.replace(/-/g, "+").replace(/_/g, "/"));
    const inflating = new DecompressionStream("deflate-raw");
    // Read no further than the largest scenario and a byte: a link that
    // inflates without end is refused, not held.
    const stream = new Blob([Uint8Array.from(binary, (c) => c.charCodeAt(0))]).stream().pipeThrough(inflating);
    const reader = stream.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > largest) {
        reader.cancel();
        throw new RangeError(`the link's scenario is larger than ${largest / 1024} KiB`);
      }
    }
    bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
  } catch (error) {
    if (error instanceof RangeError) throw error;
    throw new Error("the link's scenario cannot be read: the address was cut short or changed");
  }
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return { name: asked.get("name") || "linked.scn", text };
}
