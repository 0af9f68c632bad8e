// Decodes the live panel's images off the page's main thread: a message
// {n, image} (PNG in base64) is answered with {n, bitmap} or {n, error}.
'use strict';

self.onmessage = (event) => {
  const { n, image } = event.data;
  const text = atob(image);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  createImageBitmap(new Blob([bytes], { type: 'image/png' })).then(
    (bitmap) => self.postMessage({ n, bitmap }, [bitmap]),
    (error) => self.postMessage({ n, error: String(error) }),
  );
};
